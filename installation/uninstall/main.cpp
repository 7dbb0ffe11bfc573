#include "installation/Deinstall.h"

// Hands the whole run to RunUninstall and returns its exit code.
int main(int argc, char *argv[])
{
    return RunUninstall(argc, argv);
}
