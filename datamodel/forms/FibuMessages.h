#pragma once
// Private messages sent to every form at once, and the two with which forms are asked before and
// told after the current fiscal year changes.

#include "base/forms/FBase.h"

#include <cstdint>

namespace FibuMessages {

// A private message that carries its receiver's answer.
class TFibuMessage : public TPrivateMessage {
public:
    using TPrivateMessage::TPrivateMessage;
    qintptr Result = 0;
};

// Sent to every form after bookings were created; the sending form is the first parameter.
constexpr int WM_BUCHUNGEN_ERSTELLT = 4098;

// Sends the message synchronously to every form (top-level forms in the application's order,
// each followed by its MDI children in stacking order); the answer of the last one.
qintptr SendMessageToAll(int Msg, qintptr WParam, qintptr LParam);

struct TWMFibuQueryChangeBuchungsjahr {
    int32_t Msg;
    int32_t Buchungsjahr; // the fiscal year that is to become current
    int32_t Unused;
    int32_t Result;
};

struct TWMFibuChangedBuchungsjahr {
    int32_t Msg;
    int32_t Unused1;
    int32_t Unused2;
    int32_t Result;
};

} // namespace FibuMessages
