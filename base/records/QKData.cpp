/*
 * Maps the rows of the rights table to a record class and applies one user's rows to a form. The
 * class registration ties the table description, the row size and the named properties together,
 * while the accessors convert between strings and the fixed 50-byte fields. ApplyRights sets the
 * key for user and form, positions the record's block and then walks row by row, handing each
 * control it finds to the callback.
 */
#include "base/records/QKData.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

namespace {
// Gives the table description a valid address to point at before a real dictionary is assigned;
// ApplyRights finds null behind it and returns.
TDictionary* g_noDictionary = nullptr;
} // namespace

TTableInfo TblInfoFormRights {QStringLiteral("FormRights"), {}, &g_noDictionary};

QK_DEFINE_CLASS_EX(TFormRights, "QKData", [](auto& m) {
    // "DRight.ddd" is one of the dictionary's own files and carries their owner name.
    StrToCharNull(OwnOwnerName(), TblInfoFormRights.ownerName, 8);
    m.SetTableInfo(&TblInfoFormRights);
    m.SetRowSize(sizeof(FormRightsRow));
    m.AddProp(QStringLiteral("benutzer_ID"), GetTypeInfoPP(tikInteger), QK_GETORD(TFormRights, benutzer_ID),
              QK_SETORD(TFormRights, SetBenutzer_ID));
    m.AddProp(QStringLiteral("Formularname"), GetTypeInfoPP(tikString), QK_GETSTR(TFormRights, Formularname),
              QK_SETSTR(TFormRights, SetFormularname));
    m.AddProp(QStringLiteral("Komponentenname"), GetTypeInfoPP(tikString), QK_GETSTR(TFormRights, Komponentenname),
              QK_SETSTR(TFormRights, SetKomponentenname));
})

QString TFormRights::Formularname() const { return CharToStrRTrim(d.Formularname, 50); }
void TFormRights::SetFormularname(const QString& v) { StrToChar(v, d.Formularname, 50); }
QString TFormRights::Komponentenname() const { return CharToStrRTrim(d.Komponentenname, 50); }
void TFormRights::SetKomponentenname(const QString& v) { StrToChar(v, d.Komponentenname, 50); }

// The segments run user, form, component, so the rows of one user and form lie next to each other,
// which the walk in ApplyRights depends on. The width 50 matches the row fields.
void TFormRights::MakeKeyBenutzerIDFormularnameKomponentenname(int8_t& keyNo, TKeyBuffer& keyBuffer,
                                                               int32_t benutzerId, const QString& formularname,
                                                               const QString& komponentenname)
{
    keyNo = 0;
    ClearKeyBuffer(keyBuffer);
    AddLongintKeySegment(keyBuffer, benutzerId);
    AddStringKeySegment(keyBuffer, formularname, 50);
    AddStringKeySegment(keyBuffer, komponentenname, 50);
}

void TFormRights::SetKeyBenutzerIDFormularnameKomponentenname(int32_t benutzerId, const QString& formularname,
                                                              const QString& komponentenname)
{
    SetBenutzer_ID(benutzerId);
    SetFormularname(formularname);
    SetKomponentenname(komponentenname);
    TMkPB* pb = GetPB();
    int8_t keyNo = 0;
    // Form and component are read back from the row, so the key is built from the text as stored,
    // cut to the field width and trimmed on the right.
    MakeKeyBenutzerIDFormularnameKomponentenname(keyNo, pb->keyBuffer(), benutzerId, Formularname(),
                                                 Komponentenname());
    pb->SetKeyNo(keyNo);
}

void TFormRights::ApplyRights(QObject* form, int32_t userId, bool& locked, const TSetRight& setRight)
{
    locked = false;
    if (!form || !TblInfoFormRights.db || !*TblInfoFormRights.db)
        return;
    const QString formName = CleanName(form->objectName());
    TFormRights rights;
    TMkPB* pb = rights.GetPB();
    pb->SetStatusFilter({4, 9});
    rights.SetKeyBenutzerIDFormularnameKomponentenname(userId, formName, QString());
    pb->Get(9);
    // Next can run on into rows of another form or user, so both are compared again for every row;
    // any status other than 0 ends the walk as well.
    while (pb->status() == 0 && rights.benutzer_ID() == userId && rights.Formularname() == formName) {
        const QString component = rights.Komponentenname();
        // Controls handled by earlier rows keep the state they were given; locked only tells the
        // caller about the form as a whole.
        if (component == form->objectName()) {
            locked = true;
            break;
        }
        QObject* control = form->findChild<QObject*>(component);
        // Rows whose control is missing or is no widget are passed over. frGesperrt calls setRight
        // with enabled false and visible true, frUnsichtbar with both false.
        if (control && control->isWidgetType() && setRight)
            setRight(control, false, rights.Beschraenkung() != frUnsichtbar);
        pb->Next();
    }
}
