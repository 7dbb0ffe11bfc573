/*
 * Passes the medium check for a drive letter on to the platform's drive layer.
 */
#include "cataloguer/core/MediumPresent.h"

#include "platform/Drives.h"

bool MediumPresent(QChar letter)
{
    return kv::drives::mediumPresent(letter);
}
