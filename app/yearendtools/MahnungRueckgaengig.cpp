/*
 * Finds the dunning runs of one date and has each one that can still be undone taken back by
 * FZahlungsDialog::MahnstufenSetzen. The modal dialog supplies the date, passes the backup gate
 * and calls Ausfuehren inside the logging wait window. What can be undone is decided by the status
 * of the run, not by its date, so a run of the right date may still be refused with a warning.
 */
#include "app/yearendtools/MahnungRueckgaengig.h"

#include "app/payments/ZVMahnstufen.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/CCtrls.h"
#include "base/forms/FBase.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>

#include <memory>
#include <vector>

namespace MahnungRueckgaengig {

namespace {

void protokoll(int stufe, const QString& text) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, stufe, text); }

class TfmMahnungRueckgaengig : public TFormBase {
public:
    explicit TfmMahnungRueckgaengig(QWidget* owner) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmMahnungRueckgaengig"));
        setWindowTitle(QStringLiteral("fmMahnungRueckgaengig"));
        auto* v = new QVBoxLayout(this);
        auto* f = new QFormLayout;
        edMahndatum = new TDateEdit(this);
        edMahndatum->setObjectName(QStringLiteral("edMahndatum"));
        f->addRow(QStringLiteral("Mahndatum:"), edMahndatum);
        v->addLayout(f);
        auto* k = new QHBoxLayout;
        k->addStretch(1);
        auto* nbStart = new QPushButton(QStringLiteral("Start"), this);
        nbStart->setObjectName(QStringLiteral("nbStart"));
        k->addWidget(nbStart);
        v->addLayout(k);
        ConnectGuarded(nbStart, &QPushButton::clicked, [this] {
            // The date is read before the backup starts, and the run works with this value.
            const TDateTime datum = edMahndatum->GetAsDateTime();
            const TSicherungsErgebnis s = SicherungVorLauf(this, QStringLiteral("Mahnung Rückgängig"));
            if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
                return;
            FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Mahnung Rückgängig"), [&] {
                protokoll(5, s.ProtokollZeile);
                Ausfuehren(datum);
            });
            // Reached only after the run; a cancelled backup returns earlier and leaves the dialog
            // open for another try.
            SetModalResult(mrOk);
        });
    }
    TDateEdit* edMahndatum = nullptr;
};

} // namespace

int Ausfuehren(TDateTime mahndatum)
{
    // The ids are collected first, because taking a run back writes to the data while the loop
    // below is still at work.
    std::vector<int32_t> laeufe;
    {
        TBaseZahlungsverkehr z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Both sides are cut to the day, so a run stored with a time of 14:30 still matches the
        // date entered.
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.LZahlungsverkehrModus_Nr() == zvMahnung && z.LDatum().DatePart() == mahndatum.DatePart())
                laeufe.push_back(z.fID);
    }
    const QString tag = mahndatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (laeufe.empty())
        protokoll(5, QStringLiteral("Kein Mahnlauf vom %1, nichts geändert").arg(tag));
    int zurueck = 0;
    for (const int32_t id : laeufe) {
        TZahlungsverkehr lauf;
        if (!LiesID(lauf, id))
            continue;
        const QString name = lauf.LBezeichnung().trimmed();
        // Only the run applied last still knows what it changed; an older one stays as it is.
        if (lauf.LStatus_Nr() != zsCanUndo) {
            // Sent at level 6 where the other messages use 5, as this is the warning that a run
            // was left as it is.
            protokoll(6, QStringLiteral("Mahnlauf \"%1\" vom %2 kann nicht zurückgenommen werden (nicht der zuletzt durchgeführte Lauf)")
                             .arg(name, tag));
            continue;
        }
        protokoll(5, QStringLiteral("Starte: Mahnlauf \"%1\" vom %2").arg(name, tag));
        int32_t sperren = 0;
        // The guard writes the closing line when the loop body is left, also by an exception. It
        // is set up after the status check, so a refused run gets no closing line.
        const auto ende = qScopeGuard([&] { protokoll(5, QStringLiteral("Beendet: Mahnlauf \"%1\"").arg(name)); });
        FZahlungsDialog::MahnstufenSetzen(lauf, true, sperren);
        // Counts after the call has returned; an exception there leaves the function and the
        // remaining runs are not tried.
        ++zurueck;
    }
    return zurueck;
}

void MenueBefehl(QWidget* owner)
{
    std::unique_ptr<TfmMahnungRueckgaengig> d(new TfmMahnungRueckgaengig(owner));
    d->ShowModal();
}

} // namespace MahnungRueckgaengig
