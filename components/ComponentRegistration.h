#pragma once

namespace kv {

// Makes the component classes and the compiled-in form descriptions known to the description reader.
// Safe to call often; the component-form panel calls it itself.
void registerComponents();

} // namespace kv
