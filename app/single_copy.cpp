#include "app/single_copy.h"

namespace {

constexpr int kHandOffMs = 5000; // how long a copy that is still starting may take to listen

} // namespace

CopyClaim ClaimSingleCopy(App& app, const std::string& name, const std::string& file) {
    CopyClaim claim;
    pf::LockRefusal refusal;
    bool first = app.lock.acquire(name, &refusal);
    if (!first && refusal.kind == pf::LockRefusal::Kind::Running && !file.empty()) {
        if (pf::hand_to_running_copy(name, file, kHandOffMs)) {
            claim.role = CopyClaim::Role::HandedOver;
            return claim;
        }
        first = app.lock.acquire(name, &refusal); // it may have ended meanwhile
    }
    if (first) {
        claim.listen_fd = app.handoff.listen(name);
        return claim;
    }
    claim.role = refusal.kind == pf::LockRefusal::Kind::Running ? CopyClaim::Role::Second : CopyClaim::Role::Refused;
    claim.why = refusal.text;
    return claim;
}
