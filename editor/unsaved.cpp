/*
 * Asks whether unsaved changes should be kept and turns the answer into 1 (go on) or 0 (stay); the
 * question itself saves nothing, and only a Yes leads on to the save, whose own result then
 * decides.
 */
#include "editor/unsaved.h"

#include "editor/mainview.h"
#include "editor/save.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "platform/backend.h"

Unsaved AskUnsaved(pf::Win window) {
    Session& ses = SessionOf(window);
    CheckFocusedHeaderBox(window); // what the boxes show is what is saved or dropped
    if (!DocumentModified(ses)) return Unsaved::Nothing;
    const std::string name = ses.caption.empty() ? pf::window_text(window) : ses.caption;
    const std::string text = "Save changes to " + name + "?";
    switch (pf::message_box(window, text, "Quillmoor", pf::Icon::Question, pf::Buttons::YesNoCancel)) {
    case pf::kResYes: return Unsaved::Save;
    case pf::kResNo: return Unsaved::Drop;
    // Any result but Yes or No counts as Cancel, so no changes are dropped without a clear answer.
    default: return Unsaved::Cancel;
    }
}

int AskSaveChanges(pf::Win window) {
    switch (AskUnsaved(window)) {
    case Unsaved::Save: return OnSaveFile(window, 0);
    case Unsaved::Cancel: return 0;
    default: return 1;
    }
}
