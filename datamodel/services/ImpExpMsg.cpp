/*
 * Routes import messages to one replaceable process-wide sink, with the log as fallback, and
 * counts the living collection runs.
 */
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QDebug>

TIEMsg::TIEMsg(int level, const QString& text)
    : m_level(level)
    , m_text(text)
{
}

TIEMsg::~TIEMsg() = default;

namespace {

TIEMsgSink& ImpExpMsgSink()
{
    static TIEMsgSink sink;
    return sink;
}

// A count, not a flag: when an inner run ends, 2 becomes 1 and the outer run still collects.
int sammelLaeufe = 0;

} // namespace

TIEMsgSink SetIEMsgSink(TIEMsgSink sink)
{
    TIEMsgSink old = std::move(ImpExpMsgSink());
    ImpExpMsgSink() = std::move(sink);
    return old;
}

void SendIEMsg(const TIEMsg& msg)
{
    if (const TIEMsgSink& sink = ImpExpMsgSink())
        sink(msg);
    else
        qWarning().noquote() << "Import:" << msg.Text();
}

TIEMsgSammelLauf::TIEMsgSammelLauf()
{
    ++sammelLaeufe;
}

TIEMsgSammelLauf::~TIEMsgSammelLauf()
{
    --sammelLaeufe;
}

bool IEMsgLaufSammelt()
{
    return sammelLaeufe > 0;
}
