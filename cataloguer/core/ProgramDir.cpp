/*
 * Defines the program-folder string, which stays empty until it is assigned.
 */
#include "cataloguer/core/ProgramDir.h"

QString ProgramDir;
