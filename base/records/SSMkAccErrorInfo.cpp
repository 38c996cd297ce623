/*
 * Turns an exception into a display decision and into the texts for the window, without drawing
 * anything itself. ClassifyException picks the case; DBErrorTexts and LockedRecordTexts then read
 * the error's TMkContext, sharing contextLines for the common part. The message box functions
 * reach the user interface through one set of installed hooks, and in the no-error-message mode
 * they log and notify instead of blocking.
 */
#include "base/records/SSMkAccErrorInfo.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/LogUtils.h"

namespace {

// The table, operation and key lines shared by both windows.
QStringList contextLines(const TMkContext* c)
{
    QStringList lines;
    lines << QStringLiteral("Tabelle:     ") + QLatin1Char('\t') + c->fTableName;
    lines << QStringLiteral("Operation:   ") + QLatin1Char('\t') + c->GetOpStr() + QStringLiteral("(%1) ").arg(c->fOp);
    lines << QStringLiteral("Indexnummer:") + QLatin1Char('\t') + QString::number(c->fKeyNo);
    // The dictionary must still be registered before it or the table is dereferenced; otherwise
    // the list ends after the index number. The order of the && tests matters.
    if (c->fDictionary && Dictionaries()->Contains(c->fDictionary) && c->fTable) {
        lines << QStringLiteral("Schlüssel:   ") + QLatin1Char('\t') + c->fTable->FriendlyKey(c->fKeyBuffer, c->fKeyNo);
        lines << QStringLiteral("Datenbank:  ") + QLatin1Char('\t') + c->fDictionary->fName;
    }
    return lines;
}

} // namespace

TExceptionAction ClassifyException(const std::exception& e, bool noErrMsgMode, bool handledIn)
{
    // Tested ahead of the mode, so these two kinds yield Silent even when noErrMsgMode would ask
    // for LogOnly.
    if (dynamic_cast<const ESilentRIViolation*>(&e) || dynamic_cast<const EAbortWithTransaction*>(&e))
        return TExceptionAction::Silent;
    if (noErrMsgMode)
        return TExceptionAction::LogOnly;
    if (dynamic_cast<const EValidationViolation*>(&e))
        return TExceptionAction::ShowViolation;
    if (auto* mk = dynamic_cast<const EMkError*>(&e)) {
        if (!mk->Context())
            return TExceptionAction::ShowGenericError;
        return mk->GetStatus() == 78 ? TExceptionAction::ShowLockedRecord : TExceptionAction::ShowDBError;
    }
    // handledIn counts only for exceptions that matched none of the tests above.
    return handledIn ? TExceptionAction::ShowGenericError : TExceptionAction::PassOn;
}

TMkDBErrorTexts DBErrorTexts(const EMkError& e)
{
    TMkDBErrorTexts t;
    const TMkContext* c = e.Context();
    // Without a context all texts stay empty and helpContext stays 0.
    if (!c)
        return t;
    QStringList status {QStringLiteral("PSQL-Datenbank (Status %1)").arg(c->fStatus)};
    if (!c->GetStatStr().isEmpty())
        status << c->GetStatStr();
    const QString detail = c->GetStatStrDetail();
    if (!detail.isEmpty()) {
        status << detail;
        t.taller = true;
    }
    t.statusText = status.join(QStringLiteral("\r\n"));
    t.fileName = c->fFileName;
    if (!c->fExtendedInfo.isEmpty())
        t.details << c->fExtendedInfo;
    t.details << contextLines(c);
    t.details << QString() << e.Message();
    t.helpContext = c->fStatus;
    return t;
}

TMkDBErrorTexts LockedRecordTexts(const EMkError& e)
{
    TMkDBErrorTexts t;
    const TMkContext* c = e.Context();
    // Set before the context check, so the window has its message even when file name and details
    // are missing.
    t.statusText = QStringLiteral("Ein Datensatz ist vorübergehend gesperrt.\r\nBitte wiederholen Sie den Vorgang.");
    if (!c)
        return t;
    t.fileName = c->fFileName;
    t.details = contextLines(c);
    return t;
}

namespace {
TVtlMessageHooks g_vtlHooks;

// The no-error-message branch: one log line and a notice to the exception listeners.
bool unattended(const QString& logLine, const QString& exceptionText)
{
    // A missing noErrMsg hook counts as attended, so the caller goes on to its box.
    if (!g_vtlHooks.noErrMsg || !g_vtlHooks.noErrMsg())
        return false;
    TLogHeader::GlobalLog().AddData(TDateTime::Now(), logLine);
    // Built only to be handed to the listeners, not thrown: control returns to the caller, which
    // answers 0.
    EAbortWithTransaction e(exceptionText);
    MkDBEngine()->NotifyException(e);
    return true;
}
} // namespace

void SetVtlMessageHooks(TVtlMessageHooks hooks) { g_vtlHooks = std::move(hooks); }

const TVtlMessageHooks& VtlMessageHooks() { return g_vtlHooks; }

int VtlMessageBox(const QString& text, const QString& caption, int flags)
{
    // Must come first: MkDBEngine() in unattended would otherwise create the engine just to report
    // a message.
    if (!MkDBEngineExists())
        return 0;
    if (unattended(QStringLiteral("VtlMessageBox: ") + caption + QLatin1Char(' ') + text,
                   QStringLiteral("VtlMessageBox in NoExceptionUI-Mode\r\n") + caption + QLatin1Char(' ') + text))
        return 0;
    return g_vtlHooks.messageBox ? g_vtlHooks.messageBox(text, caption, flags) : 0;
}

int VtlMessageDlg(const QString& msg, int dlgType, uint32_t buttons, int helpCtx)
{
    if (!MkDBEngineExists())
        return 0;
    if (unattended(QStringLiteral("VtlMessageDlg: ") + msg, QStringLiteral("VtlMessageDlg in NoExceptionUI-Mode")))
        return 0;
    // Without an installed hook the answer is 0, the same as for an unattended run.
    return g_vtlHooks.messageDlg ? g_vtlHooks.messageDlg(msg, dlgType, buttons, helpCtx) : 0;
}
