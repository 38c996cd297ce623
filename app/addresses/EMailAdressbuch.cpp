#include "app/addresses/EMailAdressbuch.h"

#include "app/addresses/FAdresseB.h"

#include "datamodel/records/DMandantKlAdresse.h"

#include "base/controls/MkCListView.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QWidget>

#include <memory>

QStringList EMailEmpfaengerWaehlen(QWidget* bei, const QString& titel)
{
    std::unique_ptr<TfmAdresseB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseB>(nullptr, bsSelect));
    b->SetCaption(titel);
    // Several recipients at once, as in a mail program's address book.
    b->lvData->SetMarkingActive(true);
    const QRect ort = bei ? QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()) : QRect(-1, -1, 0, 0);
    if (b->ShowModalAndSelect(ort) != mrOk)
        return {};
    std::vector<std::unique_ptr<TRecord>> gewaehlt;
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
    if (adressen.isEmpty() && !ohne.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Die Adresse %1 hat keine E-Mail-Adresse.").arg(ohne.join(QStringLiteral(", "))),
                                mtInformation, mbOKOnly, 0);
    return adressen;
}
