#include "app/messenger/FAusgabeTree.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FMahnungText.h"
#include "app/messenger/FAusgabe.h"
#include "app/services/DialogKnoepfe.h"

#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Every setting of the tree below the root, list nodes before their medium nodes.
void alleKnoten(TMMAusgabe* k, const std::function<void(TMMAusgabe*)>& f)
{
    for (const auto& n : k->Nachfolger()) {
        f(n.get());
        alleKnoten(n.get(), f);
    }
}

} // namespace

TfmAusgabeTree::TfmAusgabeTree(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAusgabeTree"));
    auto* layout = new QVBoxLayout(this);
    pcSeiten = new QTabWidget(this);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    auto* seiteAusgabe = new QWidget(pcSeiten);
    auto* ausgabe = new QHBoxLayout(seiteAusgabe);
    tvAusgabe = new QTreeWidget(seiteAusgabe);
    tvAusgabe->setObjectName(QStringLiteral("tvAusgabe"));
    tvAusgabe->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Ausgabemedium")});
    tvAusgabe->header()->resizeSection(0, 300);
    ausgabe->addWidget(tvAusgabe, 1);
    frmAusgabeDetail = new TfrmAusgabe(seiteAusgabe);
    frmAusgabeDetail->setObjectName(QStringLiteral("frmAusgabeDetail"));
    frmAusgabeDetail->hide();
    ausgabe->addWidget(frmAusgabeDetail, 1);
    pcSeiten->addTab(seiteAusgabe, QStringLiteral("Ausgabe"));
    auto* seiteAllgemein = new QWidget(pcSeiten);
    auto* allgemein = new QVBoxLayout(seiteAllgemein);
    cbBriefkopfLinks = new QCheckBox(QStringLiteral("Briefkopf links drucken (Adressfenster rechts)"), seiteAllgemein);
    cbBriefkopfLinks->setObjectName(QStringLiteral("cbBriefkopfLinks"));
    allgemein->addWidget(cbBriefkopfLinks);
    allgemein->addStretch();
    pcSeiten->addTab(seiteAllgemein, QStringLiteral("Allgemein"));
    layout->addWidget(pcSeiten);
    const TOkAbbrechen k = OkAbbrechenAnfuegen(this, layout);
    nbOk = k.nbOk;
    nbCancel = k.nbCancel;
    connect(tvAusgabe, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        TApplication::Instance().Guard(this, [this, item] { knotenGewaehlt(item); });
    });
    connect(frmAusgabeDetail->nbTexte, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { texteAendern(); }); });
    connect(cbBriefkopfLinks, &QCheckBox::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { briefkopfLinksGeklickt(); }); });
    activeControls->activeAtChange = tvAusgabe;
    resize(900, 600);
}

TfmAusgabeTree::~TfmAusgabeTree()
{
    // The tree's items point into the manager's nodes: emptied before they go.
    tvAusgabe->clear();
}

void TfmAusgabeTree::SetFuerKunden(bool kunden)
{
    FFuerKunden = kunden;
    SetCaption(titel());
}

QString TfmAusgabeTree::titel() const
{
    return FFuerKunden ? QStringLiteral("Massenversand-Einstellungen Kunden") : QStringLiteral("Massenversand-Einstellungen Lieferanten");
}

TMMAusgabe* TfmAusgabeTree::knoten(QTreeWidgetItem* item) const
{
    return item ? static_cast<TMMAusgabe*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TfmAusgabeTree::DoLoad()
{
    SetCaption(titel());
    {
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("Bitte warten..."));
        FMgr.Root()->New();
        FMgr.Root()->Rec()->SBezeichnung(QStringLiteral("Root"));
        FMgr.LoadTree();
        // Settings made in memory for lists and media that had none are stored at once, so that
        // the window shows what the messenger reads.
        DoSave();
    }
    tvAusgabe->clear();
    QTreeWidgetItem* fokus = nullptr;
    std::function<void(TMMAusgabe*, QTreeWidgetItem*)> fuellen = [&](TMMAusgabe* k, QTreeWidgetItem* parent) {
        for (const auto& n : k->Nachfolger()) {
            TAusgabe* a = n->Rec();
            if (!a)
                continue;
            // A list shows only in the window of its addressees.
            if (!parent && TMMAusgabeMgr::KundenListenIDs().Has(a->fListen_ID) != FFuerKunden)
                continue;
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvAusgabe);
            item->setText(0, a->LBezeichnung());
            item->setText(1, AusgabemediumText(a->fAusgabemedium_ID, false));
            item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(n.get()));
            if (!parent && fFocusListenID != 0 && a->fListen_ID == fFocusListenID)
                fokus = item;
            fuellen(n.get(), item);
        }
    };
    fuellen(FMgr.Root(), nullptr);
    cbBriefkopfLinks->setChecked(MandantDivEinstellung2 && MandantDivEinstellung2->LBriefkopfLinksDrucken());
    // The frame shows only once a setting is chosen.
    tvAusgabe->setCurrentItem(fokus);
    if (!fokus)
        knotenGewaehlt(nullptr);
}

void TfmAusgabeTree::zurueckschreiben()
{
    if (!FAktuelleAusgabe || !FAktuelleAusgabe->Rec() || !fBasis)
        return;
    frmAusgabeDetail->Restore();
    if (frmAusgabeDetail->GetFormAusgabe()->Equals(fBasis.get()))
        return;
    frmAusgabeDetail->GetFormAusgabe()->AssignTo(FAktuelleAusgabe->Rec());
    frmAusgabeDetail->GetFormAusgabe()->AssignTo(fBasis.get());
    fGeaendert = true;
}

void TfmAusgabeTree::knotenGewaehlt(QTreeWidgetItem* item)
{
    // The frame goes back into the setting shown before the next one is shown.
    zurueckschreiben();
    FAktuelleAusgabe = knoten(item);
    fBasis.reset();
    if (!FAktuelleAusgabe || !FAktuelleAusgabe->Rec()) {
        frmAusgabeDetail->hide();
        return;
    }
    frmAusgabeDetail->SetFormAusgabe(*FAktuelleAusgabe->Rec());
    frmAusgabeDetail->Refresh();
    frmAusgabeDetail->Restore();
    fBasis = std::make_unique<TAusgabe>();
    frmAusgabeDetail->GetFormAusgabe()->AssignTo(fBasis.get());
    frmAusgabeDetail->show();
    frmAusgabeDetail->nbTexte->setVisible(!frmAusgabeDetail->pnDrucker->isVisibleTo(frmAusgabeDetail));
}

void TfmAusgabeTree::texteAendern()
{
    if (!FAktuelleAusgabe || !FAktuelleAusgabe->Rec())
        return;
    const int16_t liste = FAktuelleAusgabe->Rec()->fListen_ID;
    switch (liste) {
    case 88: ShowMassenversandTexte(999); return;
    case 92: ShowMassenversandTexte(996); return;
    case 112: ShowMassenversandTexte(997); return;
    case 113: ShowMassenversandTexte(998); return;
    case 120: ShowMassenversandTexte(995); return;
    case 111:
        if (const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKUMahnart")))
            befehl(qobject_cast<TfmMainFibu*>(Application().MainForm()));
        return;
    case 121:
    case 122:
    case 123: {
        std::unique_ptr<TfmRechnungstexteD> f(TFormBase::CreateForm<TfmRechnungstexteD>());
        f->ShowData(dmChange);
        return;
    }
    default: return;
    }
}

void TfmAusgabeTree::ShowMassenversandTexte(int textNummer) { MahnungTexteZeigen(textNummer); }

void TfmAusgabeTree::briefkopfLinksGeklickt()
{
    // The general option is the client's: written at once, in a transaction of its own.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    einst->SBriefkopfLinksDrucken(cbBriefkopfLinks->isChecked());
    RunInTransaction([&] { einst->GetPB()->Update(); });
    if (MandantDivEinstellung2)
        MandantDivEinstellung2->SBriefkopfLinksDrucken(cbBriefkopfLinks->isChecked());
}

bool TfmAusgabeTree::geaendert()
{
    zurueckschreiben();
    return fGeaendert;
}

void TfmAusgabeTree::DoSave()
{
    zurueckschreiben();
    TWaitScope warten;
    RunInTransaction([&] {
        alleKnoten(FMgr.Root(), [](TMMAusgabe* k) {
            TAusgabe* a = k->Rec();
            if (!a)
                return;
            // The nodes hold copies: a stored setting is written through its own row.
            TAusgabe zeile;
            zeile.GetPB()->SetStatusFilter({4, 9});
            zeile.SetKeyID(a->fID);
            zeile.GetPB()->Curr();
            if (a->fID == 0 || zeile.GetPB()->status() != 0) {
                a->GetPB()->Insert();
                return;
            }
            a->AssignTo(&zeile);
            zeile.GetPB()->Update();
        });
    });
    fGeaendert = false;
}

void TfmAusgabeTree::DoOk()
{
    nbOk->setFocus();
    TFormBaseDetail::DoOk();
}

void TfmAusgabeTree::DoCancel()
{
    if (geaendert()) {
        switch (UiServices().MessageDlg(QStringLiteral("Datensätze wurden geändert!\r\nÄnderungen speichern?"), mtConfirmation,
                                        mbYesNoCancel, 0)) {
        case mrYes: DoOk(); return;
        case mrNo: break;
        default: return;
        }
    }
    TFormBaseDetail::DoCancel();
}

TfmRechnungstexteD::TfmRechnungstexteD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmRechnungstexteD"));
    SetCaption(QStringLiteral("Rechnungstexte"));
    auto* layout = new QVBoxLayout(this);
    const std::pair<const char*, int> texte[] = {{"Texte für Rechnungen:", 994},
                                                 {"Texte für Honorarnoten:", 993},
                                                 {"Texte für Auftragsbestätigung:", 989},
                                                 {"Texte für Gutschriften:", 991},
                                                 {"Texte für Angebote:", 990}};
    for (const auto& [text, nummer] : texte) {
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(new QLabel(QString::fromUtf8(text), this), 1);
        auto* b = new QPushButton(QStringLiteral("Ändern"), this);
        b->setObjectName(QStringLiteral("nbAendern%1").arg(nummer));
        connect(b, &QPushButton::clicked, this,
                [this, n = nummer] { TApplication::Instance().Guard(this, [n] { TfmAusgabeTree::ShowMassenversandTexte(n); }); });
        zeile->addWidget(b);
        nbAendern << b;
        layout->addLayout(zeile);
    }
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    connect(nbSchliessen, &QPushButton::clicked, this, [this] { DoCancel(); });
    layout->addWidget(nbSchliessen);
}

void MassenversandEinstellungen(bool kunden, int16_t listenId)
{
    std::unique_ptr<TfmAusgabeTree> f(TFormBase::CreateForm<TfmAusgabeTree>());
    f->SetFuerKunden(kunden);
    f->SetFocusListenID(listenId);
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->ShowData(dmChange);
}
