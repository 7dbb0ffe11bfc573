#pragma once

#include "components/InfoBox.h"

// setup's about box: the shared box from setup's own description, a small window of its own captioned
// "Info"; created once at start-up and shown without being modal.
TInfoBox *createSetupInfoBox(QWidget *owner);
