/*
 * Keeps users outside InternerAdmin mode away from the codes below ErsterFreierCode. A new record
 * is proposed a free code, the listed fields of a system code turn read-only when shown,
 * validation refuses a typed code that is too low, and the browse form refuses the deletion.
 */
#include "app/masterdata/FSystemCodeTabelle.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/TypInfo.h"
#include "base/values/Validators.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Reads Code through the published property, so no concrete record class is needed. Null or a
// class without that property gives 0, which the callers treat as a system code.
int32_t CodeTabellenCode(TRecord* record)
{
    const TPropInfo* pi = record ? GetPublishedPropInfo(record->ClassType(), QStringLiteral("Code")) : nullptr;
    return pi ? int32_t(GetOrdProp(TInstance(record), pi)) : 0;
}

TfmSystemCodeTabelleD::TfmSystemCodeTabelleD(QWidget* owner, const TCodeTabelle& tabelle, std::vector<const char*> systemFelder)
    : TfmCodeTabelleD(owner, tabelle)
    , fSystemFelder(std::move(systemFelder))
{
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmSystemCodeTabelleD::nachAnzeige);
}

// Outside dmChange the answer is false, so the fields of a new record stay open.
bool TfmSystemCodeTabelleD::SystemCode() const
{
    auto* r = dynamic_cast<TRecord*>(dsDataSource->GetDataRec());
    return mode() == dmChange && !InternerAdmin && CodeTabellenCode(r) < ErsterFreierCode;
}

void TfmSystemCodeTabelleD::CodeVorschlagen()
{
    TfmCodeTabelleD::CodeVorschlagen();
    auto* r = dynamic_cast<TRecord*>(dsDataSource->GetDataRec());
    const TPropInfo* pi = r ? GetPublishedPropInfo(r->ClassType(), QStringLiteral("Code")) : nullptr;
    // Only raises the proposal: 57 becomes 100, 140 stays.
    if (!InternerAdmin && pi && GetOrdProp(TInstance(r), pi) < ErsterFreierCode)
        SetOrdProp(TInstance(r), pi, ErsterFreierCode);
}

void TfmSystemCodeTabelleD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    const bool system = SystemCode();
    // Set in both directions, since the form may step from a system code to a free one. Names that
    // lead to no line edit are skipped.
    for (const char* feld : fSystemFelder)
        if (auto* e = qobject_cast<QLineEdit*>(Feld(feld)))
            e->setReadOnly(system);
    Angezeigt();
}

void TfmSystemCodeTabelleD::Validate()
{
    TfmCodeTabelleD::Validate();
    auto* code = static_cast<TMkNumericEdit*>(Feld("Code"));
    // A read-only code cannot have been typed; without this exception a system record could not be
    // stored after changes to its open fields.
    if (!InternerAdmin && !code->isReadOnly() && code->GetAsLongint() < ErsterFreierCode) {
        SetActiveControl(code);
        throw EValidationViolation(QStringLiteral("Code darf nicht kleiner 100 sein!"));
    }
}

void TfmSystemCodeTabelleD::DoOk()
{
    // The edit being left hands its text over before the record is written.
    if (nbOk && nbOk->isEnabled() && nbOk->isVisible())
        nbOk->setFocus(Qt::OtherFocusReason);
    TfmCodeTabelleD::DoOk();
}

TfmSystemCodeTabelleB::TfmSystemCodeTabelleB(QWidget* owner, const TCodeTabelle& tabelle, const QString& loeschText)
    : TfmCodeTabelleB(owner, tabelle, true)
    , fLoeschText(loeschText)
{
}

void TfmSystemCodeTabelleB::ValidateDelete(TRecord* record)
{
    TfmCodeTabelleB::ValidateDelete(record);
    if (!InternerAdmin && CodeTabellenCode(record) < TfmSystemCodeTabelleD::ErsterFreierCode)
        throw EValidationViolation(fLoeschText);
}
