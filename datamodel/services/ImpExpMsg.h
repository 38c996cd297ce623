#pragma once
// Exceptions and messages of imports and exports.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>

QK_DECLARE_EXCEPTION(EImpExpException, Exception);   // an import or export failed
QK_DECLARE_EXCEPTION(EImpExpAbortAll, EImpExpException);  // abort the whole run, not one item

// An import message for the message broadcaster; the level is the broadcaster's.
class TIEMsg {
public:
    TIEMsg(int level, const QString& text);
    virtual ~TIEMsg();
    int Level() const { return m_level; }
    const QString& Text() const { return m_text; }

private:
    int m_level;
    QString m_text;
};

// The user aborted the import.
class TIEMsgUserAbort : public TIEMsg {
public:
    using TIEMsg::TIEMsg;
};

// The broadcaster level of import warnings.
constexpr int IEMsgLevelWarning = 6;

// Where import messages go; the main program connects its broadcaster. Returns the previous
// sink; an empty sink restores the default, which writes the message to the program's log so
// that no warning is lost while nothing listens.
using TIEMsgSink = std::function<void(const TIEMsg&)>;
TIEMsgSink SetIEMsgSink(TIEMsgSink sink);
void SendIEMsg(const TIEMsg& msg);

// While one lives, a run collects the import messages for its log instead of showing them, so a
// check that would ask the user sends its warning as a message instead. Runs may nest.
class TIEMsgSammelLauf {
public:
    TIEMsgSammelLauf();
    ~TIEMsgSammelLauf();
    TIEMsgSammelLauf(const TIEMsgSammelLauf&) = delete;
    TIEMsgSammelLauf& operator=(const TIEMsgSammelLauf&) = delete;
};
bool IEMsgLaufSammelt();
