#include "cataloguer/shell/SingleInstance.h"

#include "cataloguer/scan/CommandLine.h"
#include "platform/DialogService.h"
#include "platform/NamedLock.h"

#include <iostream>
#include <memory>
#include <vector>

kv::NamedLock *InstanceMutex = nullptr;

namespace {
// Every instance name taken; all but InstanceMutex are given up only with the process.
std::vector<std::unique_ptr<kv::NamedLock>> &instanceNames()
{
    static std::vector<std::unique_ptr<kv::NamedLock>> names;
    return names;
}
} // namespace

bool CheckSingleInstance()
{
    for (const char *name : {"Kelvarimondex/32 V.3.0", "Kelvarimondex/32 V.3.01", "Kelvarimondex/32"}) {
        auto lock = std::make_unique<kv::NamedLock>(QString::fromUtf8(name));
        const bool taken = lock->state() == kv::NamedLock::State::Taken;
        // A name that cannot be made at all does not stop the program, as a failed mutex did not.
        InstanceMutex = lock.get();
        instanceNames().push_back(std::move(lock));
        if (taken) {
            const QString notice = QStringLiteral("Der Kelvarimondex/32 läuft bereits!");
            // Said on standard error as well, for a start from a terminal or a script; without a screen
            // only there, as no box may wait for nobody.
            std::cerr << notice.toLocal8Bit().constData() << std::endl;
            if (!kv::commandLine::withoutScreen())
                kv::dialogs().showBox(kv::MessageBoxKind::Notice, notice);
            return false;
        }
    }
    return true;
}

void CloseInstanceMutex()
{
    if (InstanceMutex == nullptr)
        return;
    auto &names = instanceNames();
    std::erase_if(names, [](const auto &lock) { return lock.get() == InstanceMutex; });
    InstanceMutex = nullptr;
}
