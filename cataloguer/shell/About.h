#pragma once

#include "components/InfoBox.h"

#include <memory>

// kv32's about box: product, version, release and the disclaimer, borderless; shown modally and created
// anew each time.
std::unique_ptr<TInfoBox> createInfoBox(QWidget *parent);
