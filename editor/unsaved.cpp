#include "editor/unsaved.h"

#include "editor/mainview.h"
#include "editor/save.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "platform/backend.h"

int AskSaveChanges(pf::Win window) {
    Session& ses = SessionOf(window);
    CheckFocusedHeaderBox(window); // what the boxes show is what is saved or dropped
    if (!DocumentModified(ses)) return 1;
    const std::string name = ses.caption.empty() ? pf::window_text(window) : ses.caption;
    const std::string text = "Save changes to " + name + "?";
    switch (pf::message_box(window, text, "Quillmoor", pf::Icon::Question, pf::Buttons::YesNoCancel)) {
    case pf::kResYes: return OnSaveFile(window, 0);
    case pf::kResNo: return 1;
    default: return 0;
    }
}
