#pragma once
// One running copy per user and login session. The first copy holds the
// name; a second copy asks it to raise itself and ends.
#include <functional>
#include <memory>

#include "platform/core/System.h"

class ISingleInstance {
public:
    virtual ~ISingleInstance() = default;
    // Claims the name. False when another copy already holds it; that copy
    // has then been asked to raise itself (or, when it does not take the
    // request within a short time, left alone).
    virtual bool Claim() = 0;
    // Called in the first copy, on the GUI thread, when a second copy asks.
    std::function<void()> OnRaiseRequest;
};

// The name is made per login session (XDG_SESSION_ID, or the display where
// there is none) and lives in the user's $XDG_RUNTIME_DIR, which nobody
// else can enter, or where that is unset or not private, in a private
// folder of the user's own in /tmp.
std::unique_ptr<ISingleInstance> CreateSingleInstance(const AnsiString& name);
