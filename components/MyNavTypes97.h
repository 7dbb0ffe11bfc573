#pragma once

#include <QMetaType>
#include <QObject>

#include <functional>

namespace kv {
namespace nav97 {
Q_NAMESPACE

// The eleven buttons of the tool-bar navigator; 0 to 9 are the data navigator's buttons of the same
// place, 10 is the bookmark toggle.
enum TMyNavigateBtn97 {
    nbFirst97,
    nbPrior97,
    nbNext97,
    nbLast97,
    nbInsert97,
    nbDelete97,
    nbEdit97,
    nbPost97,
    nbCancel97,
    nbRefresh97,
    nbBookmark97
};
Q_ENUM_NS(TMyNavigateBtn97)

} // namespace nav97

using nav97::TMyNavigateBtn97;

// A set of TMyNavigateBtn97 as a 16-bit mask, bit n for button n: all eleven are 2047.
using TMyButtonSet97 = quint16;
constexpr TMyButtonSet97 allButtons97 = 2047;
constexpr TMyButtonSet97 withoutBookmark97 = 0xFBFF;

// The tool-bar navigator's click events: the navigator and the button pressed.
using TMyNavClick97 = std::function<void(QObject *Sender, nav97::TMyNavigateBtn97 Button)>;

} // namespace kv

Q_DECLARE_METATYPE(kv::TMyNavClick97)
