#pragma once

#include <QtGlobal>

namespace kv {

// The result codes the shortcut helper answers with, as the shell's link object did: 0 for success,
// a negative code naming the failure otherwise.
using HResult = qint32;

inline constexpr HResult S_OK = 0;
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
inline constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
inline constexpr HResult STG_E_PATHNOTFOUND = static_cast<HResult>(0x80030003u);
inline constexpr HResult STG_E_ACCESSDENIED = static_cast<HResult>(0x80030005u);

} // namespace kv
