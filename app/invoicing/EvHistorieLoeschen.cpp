/*
 * Deletes the programme versions dated on or after a chosen day, while keeping at least the oldest
 * version of each programme. The dialog checks the date, has the backup step run first, and then
 * calls Loeschen inside a logged run. Loeschen works from a list of all versions taken beforehand
 * and reads each record again before deleting it. The list's order, newest first within a
 * programme, is what the choice of the next current version rests on.
 */
#include "app/invoicing/EvHistorieLoeschen.h"

#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/CCtrls.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>

#include <climits>
#include <map>
#include <memory>
#include <vector>

namespace EvHistorie {

namespace {

// Key under which Installieren registers the command, so its spelling counts.
const QString kBefehl = QStringLiteral("miEigenverwaltungHistorylschen");
const QString kTitel = QStringLiteral("Eigenverwaltung History löschen");

void protokoll(int stufe, const QString& text) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, stufe, text); }

// One version as the walk met it.
struct TVersion {
    int32_t id = 0, ev = 0, kategorie = 0, lfdNr = 0;
    TDateTime datum;
    bool aktiv = false;
    QString version;
    bool gleichesProgramm(const TVersion& o) const { return ev == o.ev && kategorie == o.kategorie && lfdNr == o.lfdNr; }
};

// Collects everything before the first deletion, so removing rows cannot disturb the walk. On this
// key the versions of one programme are neighbours, which lets Loeschen find the next older one at
// i + 1.
std::vector<TVersion> alleVersionen()
{
    std::vector<TVersion> v;
    TProgramm p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyCode(0, 0, 0, TDateTime(2958465), INT32_MAX);
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0; p.GetPB()->Next())
        v.push_back({p.fID, p.fEigenverwaltung_ID, p.fKategorie, p.fLfdNr, p.LVersionsDatum(), bool(p.fAktiv), p.Version()});
    return v;
}

// The customer's account number of an administration record, for the protocol.
QString kundeVon(int32_t ev, std::map<int32_t, QString>& bekannt)
{
    auto it = bekannt.find(ev);
    if (it != bekannt.end())
        return it->second;
    // The "?" is remembered too, so a missing customer is looked up only once per run.
    QString nr = QStringLiteral("?");
    TEigenverwaltung e;
    e.GetPB()->SetStatusFilter({4});
    e.SetKeyID(ev);
    e.GetPB()->Curr();
    if (e.GetPB()->status() == 0)
        if (auto k = e.KundeLesen())
            nr = k->LKtonr().trimmed();
    return bekannt[ev] = nr;
}

// Null means the version has gone since the list was made.
std::unique_ptr<TProgramm> lies(int32_t id)
{
    auto p = std::make_unique<TProgramm>();
    p->GetPB()->SetStatusFilter({4});
    p->SetKeyID(id);
    p->GetPB()->Curr();
    return p->GetPB()->status() == 0 ? std::move(p) : nullptr;
}

QString tag(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

class TfmEvLoeschen : public TFormBase {
public:
    explicit TfmEvLoeschen(QWidget* owner) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmEvLoeschen"));
        setWindowTitle(QStringLiteral("fmEvLoeschen"));
        auto* v = new QVBoxLayout(this);
        auto* f = new QFormLayout;
        edDatum = new TDateEdit(this);
        edDatum->setObjectName(QStringLiteral("edDatum"));
        f->addRow(QStringLiteral("History löschen ab:"), edDatum);
        v->addLayout(f);
        auto* k = new QHBoxLayout;
        k->addStretch(1);
        nbStart = new QPushButton(QStringLiteral("Start"), this);
        nbStart->setObjectName(QStringLiteral("nbStart"));
        k->addWidget(nbStart);
        v->addLayout(k);
        ConnectGuarded(nbStart, &QPushButton::clicked, [this] { starten(); });
    }
    TDateEdit* edDatum = nullptr;
    QPushButton* nbStart = nullptr;

private:
    void starten()
    {
        const TDateTime ab = edDatum->GetAsDateTime();
        // An empty or zero date would cover practically every version, so the dialog stays open
        // and nothing runs.
        if (ab.DatePart() <= 0) {
            UiServices().MessageDlg(QStringLiteral("Bitte ein Datum eingeben."), mtError, MsgBtn(mbOK), 0);
            edDatum->setFocus();
            return;
        }
        // Comes before any deletion; if it is cancelled, the dialog stays open with its date.
        const TSicherungsErgebnis s = SicherungVorLauf(this, kTitel);
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        FSTDWaitLog::MitProtokollAusfuehren(kTitel, [&] {
            protokoll(5, s.ProtokollZeile);
            Loeschen(ab);
        });
        SetModalResult(mrOk);
    }
};

} // namespace

// With versions of 10 May, 1 March and 15 January and the date 1 March, the first two go and
// January becomes current. With the date 1 January all three qualify, yet January stays and the
// result is again 2.
int Loeschen(TDateTime ab)
{
    std::vector<TVersion> v = alleVersionen();
    std::map<int32_t, QString> kunden;
    int geloescht = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        TVersion& ver = v[i];
        // Only the day counts, so a version from any time on the date itself is included.
        if (ver.datum.DatePart() < ab.DatePart())
            continue;
        const bool hatNachfolger = i + 1 < v.size() && v[i + 1].gleichesProgramm(ver);
        const QString wer = QStringLiteral("Konto %1, Kategorie %2, Programm %3, Version %4 vom %5")
                                .arg(kundeVon(ver.ev, kunden))
                                .arg(ver.kategorie)
                                .arg(ver.lfdNr)
                                .arg(ver.version, tag(ver.datum));
        // Versions come newest first: the last one of a programme is its oldest. When that one too
        // lies on or after the date, it stays, or the programme would go with its notes.
        if (!hatNachfolger) {
            protokoll(6, wer + QStringLiteral(": die älteste Version des Programms bleibt erhalten"));
            continue;
        }
        bool entfernt = false;
        // One transaction per version, so removing it and passing on its mark succeed or fail
        // together.
        RunInTransaction([&] {
            auto p = lies(ver.id);
            if (!p)
                return;
            entfernt = true;
            // Taken from the record just read, because the previous turn may have passed the mark
            // to this version; it then moves on step by step to the oldest one kept.
            const bool warAktiv = p->fAktiv;
            p->GetPB()->Remove();
            // Only the current version hands its mark on: the key of current versions holds one
            // per programme.
            if (warAktiv) {
                auto n = lies(v[i + 1].id);
                if (n) {
                    n->fAktiv = true;
                    n->GetPB()->Update();
                    v[i + 1].aktiv = true;
                }
            }
        });
        if (entfernt) {
            // Counted and logged only after the transaction has ended, so a version that was
            // already gone appears in neither.
            ++geloescht;
            protokoll(5, wer + QStringLiteral(" gelöscht"));
        }
    }
    protokoll(5, QStringLiteral("%1: %2 Versionen gelöscht.").arg(kTitel).arg(geloescht));
    return geloescht;
}

void MenueBefehl(QWidget* owner)
{
    // The pointer deletes the dialog on return; without it the dialog would live on as a child of
    // its owner until that closes.
    std::unique_ptr<TfmEvLoeschen> d(new TfmEvLoeschen(owner));
    d->ShowModal();
}

void Installieren()
{
    FMainFibuModulBefehle().insert(kBefehl, [](TfmMainFibu* main) { MenueBefehl(main); });
}

} // namespace EvHistorie
