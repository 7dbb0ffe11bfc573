#pragma once

namespace kv {

// "Show the current record in the editor": the one way of showing the record editor, made on its first
// use on the open catalogue (ShowRecordEditor). The main window carries it out.
class RecordEditorCommand {
public:
    virtual ~RecordEditorCommand() = default;

    virtual void ShowRecordEditor() = 0;
};

} // namespace kv
