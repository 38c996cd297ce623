/*
 * Lets the user choose addresses or contact persons in a modal list and returns plain values: a
 * record id or a list of e-mail addresses. Each chooser creates its browse in select mode, shows
 * it by the given widget and reads the choice only after mrOk. A cancelled window therefore gives
 * 0 or an empty list.
 */
#include "app/addresses/EMailAdressbuch.h"

#include "app/addresses/FAdresseB.h"
#include "app/masterdata/FAnsprechpartner.h"

#include "datamodel/records/DMandantKlAdresse.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace {
// A button of 80 by 24 at screen position 300, 200 gives exactly that rectangle; without a widget
// the result is an empty one at -1, -1.
QRect beiWidget(QWidget* bei) { return bei ? QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()) : QRect(-1, -1, 0, 0); }

// The id of the record the browse's user chose, 0 when none.
template <class R>
int32_t gewaehlteId(TFormCustomBrowse& b)
{
    // A null record passes through dynamic_cast as null, so no selection and a record of another
    // type both end in 0.
    std::unique_ptr<TRecord> r = b.CreateSelectedRec();
    auto* satz = dynamic_cast<R*>(r.get());
    return satz ? int32_t(satz->fID) : 0;
}
} // namespace

int32_t DruckEmpfaengerWaehlen(QWidget* bei, const QString& matchcode)
{
    std::unique_ptr<TfmAdresseB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseB>(nullptr, bsSelect));
    int8_t keyNo = 0;
    TKeyBuffer key {};
    if (!matchcode.isEmpty())
        GetSpeedSelectKey(TFormClass::Of<TfmAdresseB>(), matchcode, keyNo, key);
    int ergebnis = 0;
    // keyNo is still 0 when no matchcode was given or no key came of it; the list then opens
    // without a preset key.
    if (keyNo != 0) {
        b->SetKeyNo(keyNo);
        b->SetKeyBuffer(key);
        ergebnis = b->ShowModalByKeySelect(beiWidget(bei));
    } else {
        ergebnis = b->ShowModalAndSelect(beiWidget(bei));
    }
    return ergebnis == mrOk ? gewaehlteId<TBaseAdresse>(*b) : 0;
}

int32_t DruckAnsprechpartnerWaehlen(QWidget* bei, const TAdresse& empfaenger)
{
    std::unique_ptr<TfmAnsprechpartnerB> b(TFormBaseBrowse::CreateAsSelect<TfmAnsprechpartnerB>(nullptr, bsSelect));
    // The recipient has to be set before the list is shown below.
    b->SetfuerAdresse(&empfaenger);
    if (b->ShowModalAndSelect(beiWidget(bei)) != mrOk)
        return 0;
    return gewaehlteId<TBaseAnsprechpartner>(*b);
}

QStringList EMailEmpfaengerWaehlen(QWidget* bei, const QString& titel)
{
    std::unique_ptr<TfmAdresseB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseB>(nullptr, bsSelect));
    b->SetCaption(titel);
    // Several recipients at once, as in a mail program's address book.
    b->lvData->SetMarkingActive(true);
    if (b->ShowModalAndSelect(beiWidget(bei)) != mrOk)
        return {};
    std::vector<std::unique_ptr<TRecord>> gewaehlt;
    // Markers win over the current row: with two rows marked and a third one current, only the two
    // are taken. Without markers the current row counts.
    if (b->lvData->HasMarkers() && b->lvData->LMarkers()->GetCount() > 0) {
        TMarkersListView* m = b->lvData->LMarkers();
        for (int i = 0; i < m->GetCount(); ++i)
            if (std::unique_ptr<TRecord> r = m->CreateRecord(i))
                gewaehlt.push_back(std::move(r));
    } else if (std::unique_ptr<TRecord> r = b->CreateSelectedRec()) {
        gewaehlt.push_back(std::move(r));
    }
    QStringList adressen;
    QStringList ohne;
    for (const std::unique_ptr<TRecord>& r : gewaehlt) {
        auto* a = dynamic_cast<TBaseAdresse*>(r.get());
        if (!a)
            continue;
        const QString mail = a->LE_Mail().trimmed();
        if (mail.isEmpty())
            ohne << a->LMatchcode().trimmed();
        else
            adressen << mail;
    }
    // The message appears only if nobody chosen has an address. Of three chosen with one lacking
    // mail, two are returned and the third is dropped without notice.
    if (adressen.isEmpty() && !ohne.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Die Adresse %1 hat keine E-Mail-Adresse.").arg(ohne.join(QStringLiteral(", "))),
                                mtInformation, mbOKOnly, 0);
    return adressen;
}
