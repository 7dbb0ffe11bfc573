#include "installation/Setup_main.h"

// Hands the whole run to RunSetup and returns its exit code.
int main(int argc, char *argv[])
{
    return RunSetup(argc, argv);
}
