#pragma once

namespace kv {

// The groups of fields an export writes, as the export dialogs' check boxes choose them (the number and
// name are always written). The defaults are the boxes' initial states.
struct ExportSections {
    bool mediumNumber = true; // MedNrCheckBox
    bool mediumCount = false; // AnzCheckBox
    bool mediumInfo = false;  // InfoCheckBox: drive, label, serial number, sizes
    bool mediumType = true;   // MedCheckBox
    bool status = false;      // StatCheckBox
    bool dateTime = false;    // DateCheckBox
    bool category = true;     // KatCheckBox
    bool memo = false;        // Memo (HTML only)
};

} // namespace kv
