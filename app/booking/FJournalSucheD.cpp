#include "app/booking/FJournalSucheD.h"

#include "app/booking/FJournalSuche.h"
#include "app/booking/JournalSuche.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

TfmJournalSucheD* journalSucheDInstanz = nullptr;

template <class R>
std::vector<int32_t> jsdIDs(R& r, const std::function<bool(R&)>& dabei)
{
    std::vector<int32_t> ids;
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && dabei(r); r.GetPB()->Next())
        ids.push_back(r.fID);
    return ids;
}

} // namespace

TfmJournalSucheD::TfmJournalSucheD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalSucheD"));
    SetCaption(QStringLiteral("Journalsuche Ergebnis"));
    auto* root = new QVBoxLayout(this);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Belegdatum"), QStringLiteral("Belegart"), QStringLiteral("Belegnummer"),
                             QStringLiteral("Buchungstext"), QStringLiteral("Verarbeitet")});
    root->addWidget(lvData, 1);
    auto* fuss = new QHBoxLayout;
    lbAnzahl = new QLabel(this);
    lbAnzahl->setObjectName(QStringLiteral("lbAnzahl"));
    fuss->addWidget(lbAnzahl, 1);
    nbDrucken = new QPushButton(QStringLiteral("&Drucken"), this);
    nbDrucken->setObjectName(QStringLiteral("nbDrucken"));
    fuss->addWidget(nbDrucken);
    root->addLayout(fuss);
    ConnectGuarded(nbDrucken, &QPushButton::clicked, [this] { nbDruckenClick(); });
    miKopieren = new QAction(QStringLiteral("&Kopieren..."), this);
    miKopieren->setObjectName(QStringLiteral("miKopieren"));
    miStornieren = new QAction(QStringLiteral("S&tornieren..."), this);
    miStornieren->setObjectName(QStringLiteral("miStornieren"));
    ConnectGuarded(miKopieren, &QAction::triggered, [this] { miStornierenClick(0); });
    ConnectGuarded(miStornieren, &QAction::triggered, [this] { miStornierenClick(1); });
    miAbgrenzen = new QAction(QStringLiteral("&Abgrenzen..."), this);
    miAbgrenzen->setObjectName(QStringLiteral("miAbgrenzen"));
    lvData->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvData->addAction(miKopieren);
    lvData->addAction(miStornieren);
    lvData->addAction(miAbgrenzen);
    ConnectGuarded(miAbgrenzen, &QAction::triggered, [this] { miAbgrenzenClick(); });
    setAttribute(Qt::WA_DeleteOnClose);
    journalSucheDInstanz = this;
    resize(760, 420);
}

TfmJournalSucheD::~TfmJournalSucheD()
{
    if (journalSucheDInstanz == this)
        journalSucheDInstanz = nullptr;
}

TfmJournalSucheD* TfmJournalSucheD::Instanz() { return journalSucheDInstanz; }

TfmJournalSucheD* TfmJournalSucheD::Oeffnen(QWidget* owner)
{
    TfmJournalSucheD* d = journalSucheDInstanz;
    if (!d)
        d = TFormBase::CreateForm<TfmJournalSucheD>(owner);
    d->Show();
    d->raise();
    d->activateWindow();
    return d;
}

void TfmJournalSucheD::SetListe(TfmJournalSuche* suche, TJournalList* liste)
{
    if (fJournalSuche)
        disconnect(fJournalSuche, nullptr, this, nullptr);
    fEigene.reset();
    fJournalSuche = suche;
    fJl = liste;
    // The list belongs to the criteria window: the result goes with it.
    if (suche)
        connect(suche, &QObject::destroyed, this, [this] {
            fJl = nullptr;
            lvData->clear();
            hide();
            deleteLater();
        });
}

void TfmJournalSucheD::eigeneListe(std::unique_ptr<TJournalList> liste)
{
    SetListe(nullptr, liste.get());
    fEigene = std::move(liste);
}

void TfmJournalSucheD::AddAllJLI()
{
    lvData->clear();
    const int n = fJl ? int(fJl->JournalList().size()) : 0;
    for (int i = 0; i < n; ++i) {
        TJournalHeader* jh = fJl->JournalList()[size_t(i)]->Journal_Header();
        if (!jh || jh->GetPB()->status() != 0)
            continue;
        auto* z = new QTreeWidgetItem(lvData);
        z->setText(0, FormatDateTime(QStringLiteral("dd.mm.yyyy"), jh->LBelegdatum()));
        TBaseBelegart art;
        z->setText(1, jh->fBelegart_ID != 0 && OPLiesID(art, jh->fBelegart_ID) ? art.LBezeichnung().trimmed() : QString());
        z->setText(2, jh->LBelegnummer().trimmed());
        TBaseJournalZeile zeile;
        zeile.GetPB()->SetStatusFilter({4, 9});
        zeile.SetKeyRJournal_Header(jh->fID);
        zeile.GetPB()->Get(9);
        z->setText(3, zeile.GetPB()->status() == 0 && zeile.fJouHead_ID == jh->fID ? zeile.LBuchungstext() : QString());
        z->setText(4, jh->fVerarbeitet ? QStringLiteral("J") : QString());
        z->setData(0, Qt::UserRole, int(jh->fID));
    }
    lbAnzahl->setText(n == 1 ? QStringLiteral("1 Buchungsvorgang gefunden.") : QStringLiteral("%1 Buchungsvorgänge gefunden.").arg(n));
}

TfmJournalSucheD* TfmJournalSucheD::ShowSingleJH(TJournalHeader& jh)
{
    auto liste = std::make_unique<TJournalList>();
    liste->AddJournalHeader(jh, true);
    TfmJournalSucheD* d = Oeffnen();
    d->eigeneListe(std::move(liste));
    d->AddAllJLI();
    return d;
}

TfmJournalSucheD* TfmJournalSucheD::ShowSingleOP(int32_t opHeaderID)
{
    auto liste = std::make_unique<TJournalList>();
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(opHeaderID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opHeaderID; b.GetPB()->Next()) {
        TBaseKontoBewegung kb;
        TJournalHeader jh;
        if (b.fKontoBew_ID != 0 && OPLiesID(kb, b.fKontoBew_ID) && OPLiesID(jh, kb.fJouHead_ID))
            liste->AddJournalHeader(jh, true);
    }
    TfmJournalSucheD* d = Oeffnen();
    d->eigeneListe(std::move(liste));
    d->AddAllJLI();
    return d;
}

std::vector<TJournalSucheDruckZeile> TfmJournalSucheD::DruckDaten()
{
    std::vector<TJournalSucheDruckZeile> daten;
    if (!fJl)
        return daten;
    for (const auto& item : fJl->JournalList()) {
        if (!fJl->EAInternFilter(*item))
            continue;
        const int32_t kopf = item->JournalHeaderID();
        // The lines in the order "hauptZeileSort, inSplitt_Nummer, ID".
        std::vector<std::tuple<int32_t, int32_t, int32_t>> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(kopf);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf; z.GetPB()->Next())
            zeilen.emplace_back(int32_t(z.fhauptZeileSort), int32_t(z.finSplitt_Nummer), int32_t(z.fID));
        std::sort(zeilen.begin(), zeilen.end());
        for (const auto& [sort, split, id] : zeilen) {
            Q_UNUSED(sort);
            Q_UNUSED(split);
            TJournalSucheDruckZeile d;
            d.journalHeaderID = kopf;
            d.journalZeileID = id;
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Zeile(id);
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == id; kb.GetPB()->Next()) {
                d.kontoBewegungen.push_back(kb.fID);
                if (kb.LBuchungstyp_Nr() != btHaupt)
                    continue;
                const int32_t kbID = kb.fID;
                TBaseKoreBewegung k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyRKonto_Bewegung(kbID);
                auto kore = jsdIDs<TBaseKoreBewegung>(k, [kbID](TBaseKoreBewegung& r) { return r.fKontoBew_ID == kbID; });
                TBaseOPBewegung o;
                o.GetPB()->SetStatusFilter({4, 9});
                o.SetKeyRKonto_Bewegung(kbID);
                auto op = jsdIDs<TBaseOPBewegung>(o, [kbID](TBaseOPBewegung& r) { return r.fKontoBew_ID == kbID; });
                auto& ziel = kb.fSollbuchung ? d.koreSoll : d.koreHaben;
                ziel.insert(ziel.end(), kore.begin(), kore.end());
                auto& opZiel = kb.fSollbuchung ? d.opBewegungSoll : d.opBewegungHaben;
                opZiel.insert(opZiel.end(), op.begin(), op.end());
            }
            daten.push_back(std::move(d));
        }
    }
    return daten;
}

void TfmJournalSucheD::nbDruckenClick()
{
    const auto daten = DruckDaten();
    Q_UNUSED(daten);
    throw Exception(QStringLiteral("Der Druck der Journalsuche ist in dieser Version noch nicht verfügbar."));
}

std::function<std::vector<int32_t>(int32_t, int16_t)>& JournalSucheAbgrenzen()
{
    static std::function<std::vector<int32_t>(int32_t, int16_t)> hook;
    return hook;
}

std::function<int32_t(int32_t, int)>& JournalSucheKopieren()
{
    static std::function<int32_t(int32_t, int)> hook;
    return hook;
}

void TfmJournalSucheD::miStornierenClick(int art)
{
    QTreeWidgetItem* z = lvData->currentItem();
    if (!z || !fJl)
        return;
    if (!JournalSucheKopieren())
        throw Exception(QStringLiteral("Kopieren und Stornieren sind in dieser Version noch nicht verfügbar."));
    const int32_t neu = JournalSucheKopieren()(z->data(0, Qt::UserRole).toInt(), art);
    if (neu != 0)
        neueBelege({neu});
}

void TfmJournalSucheD::miAbgrenzenClick()
{
    QTreeWidgetItem* z = lvData->currentItem();
    if (!z || !fJl)
        return;
    if (!JournalSucheAbgrenzen())
        throw Exception(QStringLiteral("Die Abgrenzung ist in dieser Version noch nicht verfügbar."));
    const auto neu = JournalSucheAbgrenzen()(z->data(0, Qt::UserRole).toInt(), 1);
    if (!neu.empty())
        neueBelege(neu);
}

void TfmJournalSucheD::neueBelege(const std::vector<int32_t>& neu)
{
    // The list drops what a posting removed and takes the vouchers it wrote.
    auto liste = std::make_unique<TJournalList>();
    for (const auto& item : fJl->JournalList()) {
        TJournalHeader jh;
        if (OPLiesID(jh, item->JournalHeaderID()))
            liste->AddJournalHeader(jh, true);
    }
    for (int32_t id : neu) {
        TJournalHeader jh;
        if (OPLiesID(jh, id))
            liste->AddJournalHeader(jh, true);
    }
    eigeneListe(std::move(liste));
    AddAllJLI();
}

void JournalSucheErgebnisInstallieren()
{
    JournalSucheErgebnisAnzeigen() = [](TfmJournalSuche* suche, TJournalList* liste) {
        TfmJournalSucheD* d = TfmJournalSucheD::Oeffnen();
        if (suche) {
            d->SetListe(suche, liste);
        } else {
            // A list without criteria window may go with its caller: the window keeps a copy.
            auto kopie = std::make_unique<TJournalList>();
            for (const auto& item : liste->JournalList()) {
                TJournalHeader jh;
                if (OPLiesID(jh, item->JournalHeaderID()))
                    kopie->AddJournalHeader(jh, true);
            }
            d->eigeneListe(std::move(kopie));
        }
        d->AddAllJLI();
    };
}
