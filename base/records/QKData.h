#pragma once
// The per-user restrictions of single controls of single forms: the rows of the dictionary's
// table "FormRights", and applying the current user's rows to a form.

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QObject>
#include <functional>

#pragma pack(push, 1)
struct FormRightsRow {
    int32_t BenutzerId;
    char Formularname[50];
    char Komponentenname[50];
    uint8_t Beschraenkung;
};
#pragma pack(pop)
static_assert(sizeof(FormRightsRow) == 105);

enum TBeschraenkungsart : uint8_t { frGesperrt, frUnsichtbar };

// The table description; the data model points its dictionary at the system dictionary.
extern TTableInfo TblInfoFormRights;

class TFormRights : public TLayoutRecord<FormRightsRow> {
    QK_OBJECT(TFormRights, TLayoutRecord<FormRightsRow>, TRecordClassInfo)
public:
    TFormRights() { Init(); }
    PTableInfo GetTableInfo() override { return &TblInfoFormRights; }

    int32_t benutzer_ID() const { return d.BenutzerId; }
    void SetBenutzer_ID(int32_t v) { d.BenutzerId = v; }
    QString Formularname() const;
    void SetFormularname(const QString& v);
    QString Komponentenname() const;
    void SetKomponentenname(const QString& v);
    TBeschraenkungsart Beschraenkung() const { return TBeschraenkungsart(d.Beschraenkung); }
    void SetBeschraenkung(TBeschraenkungsart v) { d.Beschraenkung = v; }

    static void MakeKeyBenutzerIDFormularnameKomponentenname(int8_t& keyNo, TKeyBuffer& keyBuffer,
                                                             int32_t benutzerId, const QString& formularname,
                                                             const QString& komponentenname);
    void SetKeyBenutzerIDFormularnameKomponentenname(int32_t benutzerId, const QString& formularname,
                                                     const QString& komponentenname);

    // Sets a control's state on its form (the form framework's SetRight).
    using TSetRight = std::function<void(QObject* control, bool enabled, bool visible)>;
    // Applies the rows of user userId to form: each row names a control of the form (disabled,
    // or disabled and hidden); a row naming the form itself locks the whole form and ends.
    // Without a dictionary for the table nothing happens and locked stays false.
    static void ApplyRights(QObject* form, int32_t userId, bool& locked, const TSetRight& setRight);
};
