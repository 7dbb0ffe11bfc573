#pragma once

namespace kv {
class NamedLock;
}

// The single-instance guard, run before any window: takes the three instance names one after another
// and, when another copy holds one of them, says "Der Kelvarimondex/32 läuft bereits!" (on standard
// error, and in a box unless there is no screen) and returns false: the program then ends, with exit
// status 1 when it was asked to scan (nothing was scanned), else 0. The names taken stay held until the
// program ends.
bool CheckSingleInstance();
// Gives up InstanceMutex, the last instance name taken.
void CloseInstanceMutex();
extern kv::NamedLock *InstanceMutex;
