#include "app/messenger/FMassMessenger.h"

#include "app/messenger/MassMessengerDruck.h"
#include "app/printing/Printerinfo.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QBrush>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

class TMassMessengerEvent : public QEvent {
public:
    TMassMessengerEvent() : QEvent(QEvent::Type(QEvent::User + TfmMassMessenger::MsgErstesLaden - 36000)) { }
};

enum TSpalte { spErledigt, spArt, spAn, spFormular, spKtonr, spEmpfaenger, spErsteEigene };

QString artText(TDruckmedium art, TDruckdateiformat format)
{
    switch (art) {
    case dmFax: return QStringLiteral("Fax");
    case dmEMail: return QStringLiteral("E-Mail");
    case dmDatei: return format == dfPDF ? QStringLiteral("PDF") : QStringLiteral("Datei");
    default: return QStringLiteral("Drucker");
    }
}

bool mandantHatPDFPasswort() { return MandantDivEinstellung2 && !MandantDivEinstellung2->LPDF_Passwort().isEmpty(); }

} // namespace

TfmMassMessenger::TfmMassMessenger(QWidget* owner) : TFormBaseDetail(owner), Fmm(std::make_unique<TMassMessenger>())
{
    setObjectName(QStringLiteral("fmMassMessenger"));
    setWindowTitle(QStringLiteral("Massenversand"));
    auto* v = new QVBoxLayout(this);
    vtvData = new QTreeWidget(this);
    vtvData->setObjectName(QStringLiteral("vtvData"));
    vtvData->setRootIsDecorated(false);
    vtvData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtvData->setHeaderLabels({QStringLiteral("Erledigt"), QStringLiteral("Art"), QStringLiteral("An"), QStringLiteral("Formular"),
                              QStringLiteral("Ktonr"), QStringLiteral("Empfänger")});
    vtvData->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(vtvData, 1);

    auto* unten = new QHBoxLayout;
    unten->addWidget(new QLabel(QStringLiteral("PDF verschl.:"), this));
    cbAlle = new QCheckBox(QStringLiteral("alle"), this);
    cbAlle->setObjectName(QStringLiteral("cbAlle"));
    cbAlle->setToolTip(QStringLiteral("PDF verschlüsseln mit Passwort aus Firmenstamm"));
    cbKeine = new QCheckBox(QStringLiteral("keine"), this);
    cbKeine->setObjectName(QStringLiteral("cbKeine"));
    cbKeine->setToolTip(QStringLiteral("PDF nicht verschlüsseln"));
    lbHinweis1 = new QLabel(QStringLiteral("Ersetzt nicht die verschlüsselte"), this);
    lbHinweis2 = new QLabel(QStringLiteral("Kommunikation mit dem Steuerberater!"), this);
    lbHinweis1->setVisible(false);
    lbHinweis2->setVisible(false);
    unten->addWidget(cbAlle);
    unten->addWidget(cbKeine);
    unten->addWidget(lbHinweis1);
    unten->addWidget(lbHinweis2);
    unten->addWidget(new QLabel(QStringLiteral("Anz. ausgewählt:"), this));
    lbAnzahl = new QLabel(this);
    lbAnzahl->setObjectName(QStringLiteral("lbAnzahl"));
    unten->addWidget(lbAnzahl);
    unten->addStretch(1);
    const auto knopf = [this, unten](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        unten->addWidget(b);
        return b;
    };
    nbAuswahlDrucken = knopf("nbAuswahlDrucken", QStringLiteral("Auswahl drucken"));
    nbProbedruck = knopf("nbProbedruck", QStringLiteral("Ausw. Probedruck"));
    nbProbedruckDlg = knopf("nbProbedruckDlg", QStringLiteral("Ausw. Probedruck Dlg."));
    nbProbedruckDlg->setVisible(false);
    nbAlleDrucken = knopf("nbAlleDrucken", QStringLiteral("&Alle drucken"));
    nbAlleDrucken->setDefault(true);
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"));
    v->addLayout(unten);

    pmMenu = new QMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    const auto befehl = [this](const char* name, const QString& text, QKeySequence taste, void (TfmMassMessenger::*f)()) {
        auto* a = pmMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!taste.isEmpty()) {
            a->setShortcut(taste);
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
        ConnectGuarded(a, &QAction::triggered, [this, f] { (this->*f)(); });
        return a;
    };
    miZusatzHinzufuegen = befehl("miZusatzHinzufuegen", QStringLiteral("Zusätzlicher Empfänger hinzufügen"), {},
                                 &TfmMassMessenger::ZusatzEmpfaengerHinzufuegen);
    miZusatzLoeschen = befehl("miZusatzLoeschen", QStringLiteral("Zusätzlichen Empfänger löschen"), {},
                              &TfmMassMessenger::ZusatzEmpfaengerLoeschen);
    miAlleDrucken = befehl("miAlleDrucken", QStringLiteral("&Alle drucken"), QKeySequence(Qt::Key_F12),
                           &TfmMassMessenger::AlleDruckenBefehl);
    miSchliessen = befehl("miSchliessen", QStringLiteral("&Schließen"), QKeySequence(Qt::Key_Escape), &TfmMassMessenger::DoCancel);
    connect(vtvData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmMenu->popup(vtvData->viewport()->mapToGlobal(p)); });

    ConnectGuarded(nbAuswahlDrucken, &QPushButton::clicked, [this] { Drucken(true, false, false); });
    ConnectGuarded(nbProbedruck, &QPushButton::clicked, [this] { Drucken(true, true, false); });
    ConnectGuarded(nbProbedruckDlg, &QPushButton::clicked, [this] { Drucken(true, true, true); });
    ConnectGuarded(nbAlleDrucken, &QPushButton::clicked, [this] { Drucken(false, false, false); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(vtvData, &QTreeWidget::itemSelectionChanged, [this] { auswahlGeaendert(); });
    connect(cbAlle, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbKeine->setChecked(false);
        lbHinweis1->setVisible(an);
        lbHinweis2->setVisible(an);
    });
    connect(cbKeine, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbAlle->setChecked(false);
    });
    // Nothing can be printed before the run is loaded.
    lbAnzahl->clear();
    for (QPushButton* b : {nbAlleDrucken, nbProbedruck, nbAuswahlDrucken})
        b->setEnabled(false);
    resize(900, 500);
}

TfmMassMessenger::~TfmMassMessenger() = default;

void TfmMassMessenger::SetPrevOnlyMode(bool value)
{
    FPrevOnlyMode = value;
    nbAlleDrucken->setEnabled(!value && FGeladen && Fmm->Messages().Count() > 0);
    miAlleDrucken->setEnabled(!value);
    nbAuswahlDrucken->setEnabled(!value && FGeladen);
}

void TfmMassMessenger::FormShow()
{
    TMassMessageDataProvider* p = Fmm->DataProvider();
    setWindowTitle(QStringLiteral("Massenversand ") + (p ? p->GetFormCaption() : QString()));
    cbAlle->setVisible(mandantHatPDFPasswort());
    if (p) {
        const TMassMessageCustomOptionsClass& k = p->GetCustomOptionsClass();
        QStringList koepfe;
        for (int i = 0; i < spErsteEigene; ++i)
            koepfe << vtvData->headerItem()->text(i);
        for (int i = 0; i < k.GetCount(); ++i)
            koepfe << k.GetHeaderText(i);
        vtvData->setHeaderLabels(koepfe);
        for (int i = 0; i < k.GetCount(); ++i) {
            vtvData->setColumnWidth(spErsteEigene + i, std::abs(k.GetHeaderWidth(i)));
            if (k.GetHeaderWidth(i) < 0)
                vtvData->headerItem()->setTextAlignment(spErsteEigene + i, Qt::AlignRight);
        }
        if (p->OnUpdateForm)
            p->OnUpdateForm(this);
    }
    TFormBaseDetail::FormShow();
    QCoreApplication::postEvent(this, new TMassMessengerEvent);
}

void TfmMassMessenger::customEvent(QEvent* e)
{
    if (dynamic_cast<TMassMessengerEvent*>(e)) {
        TApplication::Instance().Guard(this, [this] { Laden(); });
        return;
    }
    TFormBaseDetail::customEvent(e);
}

void TfmMassMessenger::Laden()
{
    if (FGeladen)
        return;
    Fmm->LoadData();
    FGeladen = true;
    FOrigAlleErledigt = Fmm->Messages().CountErledigt() == Fmm->Messages().Count();
    // The PDF boxes start from the list's e-mail medium.
    if (TAusgabe* mail = Fmm->AusgabeMgr().GetL2Ausgabe(Fmm->Basis_ListenID, dmEMail)) {
        if (mail->fPDF_Verschluesseln == tsUnchecked)
            cbKeine->setChecked(true);
        else if (mail->fPDF_Verschluesseln == tsChecked && mandantHatPDFPasswort())
            cbAlle->setChecked(true);
    }
    ListeAktualisieren();
    nbProbedruck->setEnabled(true);
    nbAuswahlDrucken->setEnabled(!FPrevOnlyMode);
    if (vtvData->selectedItems().isEmpty() && vtvData->topLevelItemCount() > 0) {
        vtvData->setCurrentItem(vtvData->topLevelItem(0));
        vtvData->topLevelItem(0)->setSelected(true);
    }
    vtvData->setFocus(Qt::OtherFocusReason);
}

void TfmMassMessenger::zeileFuellen(int zeile)
{
    TMassMessage* m = Fmm->Messages().Item(zeile);
    QTreeWidgetItem* it = vtvData->topLevelItem(zeile);
    it->setText(spErledigt, (m->Erledigt ? QStringLiteral("ja") : QString())
                                + (m->DruckAnzahl > 0 ? QStringLiteral(" %1").arg(m->DruckAnzahl) : QString()));
    if (m->DruckAnzahl > 0)
        it->setToolTip(spErledigt, QStringLiteral("%1 mal ausgegeben:\nLetzte Ausgabe von %2 am %3 um %4")
                                       .arg(m->DruckAnzahl)
                                       .arg(m->DruckBenutzer, m->DruckDatumZeit.ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                            m->DruckDatumZeit.ToTime().toString(QStringLiteral("hh:mm:ss"))));
    TAusgabe* a = m->Ausgabe();
    const TDruckmedium art = a ? a->LDruckmedium_Nr() : dmDrucker;
    it->setText(spArt, artText(art, a ? TDruckdateiformat(a->fDruckDateiFormat) : dfPDF));
    QString an;
    switch (art) {
    case dmFax: an = m->Empfaenger_Fax; break;
    case dmEMail: an = m->Empfaenger_EMail; break;
    case dmDatei: an = QFileInfo(m->Dateiname_Eff()).fileName(); break;
    default:
        an = QStringList {m->FormularDruckerEff(), m->Schacht_ErsteSeite, m->Schacht_Folgeseite}.join(QLatin1Char(' ')).trimmed();
    }
    it->setText(spAn, an);
    QString formular;
    if (TFormular* f = m->Formular())
        formular = (f->LHerkunft_Nr() == fhGlobal ? QStringLiteral("glb. ") : f->LHerkunft_Nr() == fhSpezifisch ? QStringLiteral("spz. ") : QString())
            + f->LVariante().trimmed();
    it->setText(spFormular, formular);
    const qsizetype blank = m->Empfaenger.indexOf(QLatin1Char(' '));
    it->setText(spKtonr, blank < 0 ? m->Empfaenger : m->Empfaenger.left(blank));
    it->setText(spEmpfaenger, blank < 0 ? QString() : m->Empfaenger.mid(blank + 1));
    if (TMassMessageCustomOptions* o = m->CustomOptions())
        for (int i = spErsteEigene; i < vtvData->columnCount(); ++i)
            it->setText(i, o->GetValue(i - spErsteEigene));
    for (int i = 0; i < vtvData->columnCount(); ++i)
        it->setBackground(i, m->ZusaetzlicherEmpfaenger ? QBrush(QColor(192, 192, 192)) : QBrush());
}

void TfmMassMessenger::ListeAktualisieren()
{
    ++fSperreAuswahl;
    const int n = Fmm->Messages().Count();
    while (vtvData->topLevelItemCount() > n)
        delete vtvData->takeTopLevelItem(vtvData->topLevelItemCount() - 1);
    while (vtvData->topLevelItemCount() < n)
        vtvData->addTopLevelItem(new QTreeWidgetItem);
    for (int i = 0; i < n; ++i) {
        zeileFuellen(i);
        vtvData->topLevelItem(i)->setSelected(Fmm->Messages().Item(i)->Selected);
    }
    --fSperreAuswahl;
    const bool alleErledigt = n > 0 && Fmm->Messages().CountErledigt() == n;
    nbAlleDrucken->setText(alleErledigt ? QStringLiteral("&OK") : QStringLiteral("&Alle drucken"));
    nbAlleDrucken->setEnabled(n > 0 && !FPrevOnlyMode);
    lbAnzahl->setText(QString::number(Fmm->Messages().SelectedItems().size()));
}

void TfmMassMessenger::auswahlGeaendert()
{
    if (fSperreAuswahl > 0)
        return;
    for (int i = 0; i < vtvData->topLevelItemCount() && i < Fmm->Messages().Count(); ++i)
        Fmm->Messages().Item(i)->Selected = vtvData->topLevelItem(i)->isSelected();
    Fmm->Messages().UpdateSelectedItemsList();
    const bool mitAuswahl = !Fmm->Messages().SelectedItems().empty();
    lbAnzahl->setText(QString::number(Fmm->Messages().SelectedItems().size()));
    nbAuswahlDrucken->setEnabled(mitAuswahl && !FPrevOnlyMode && FGeladen);
}

TPDFSchutz TfmMassMessenger::pdfVerschluesseln() const
{
    if (cbAlle->isVisible() && cbAlle->isChecked())
        return tsChecked;
    return cbKeine->isChecked() ? tsUnchecked : tsGrayed;
}

void TfmMassMessenger::Drucken(bool nurAuswahl, bool vorschau, bool mitDialog)
{
    FOnlySelected = nurAuswahl;
    FPrintPreview = vorschau;
    FPrintPreviewToPrinter = mitDialog;
    FAlleDrucken = !nurAuswahl && !vorschau;
    DoOk();
}

void TfmMassMessenger::AlleDruckenBefehl()
{
    if (FPrevOnlyMode || !FGeladen)
        return;
    const int offen = Fmm->Messages().Count() - Fmm->Messages().CountErledigt();
    if (offen == 0) {
        VtlMessageDlg(QStringLiteral("Alle Zeilen bereits gedruck!"), mtInformation, mbOKOnly, 0);
        return;
    }
    if (VtlMessageDlg(QStringLiteral("Alle %1 noch nicht erledigten drucken?").arg(offen), mtConfirmation, mbYesNo, 0) == mrYes)
        Drucken(false, false, false);
}

void TfmMassMessenger::DoOk()
{
    if (!FGeladen)
        return;
    nbAlleDrucken->setFocus(Qt::OtherFocusReason);
    Save();
    if (FAlleDrucken) {
        FAlleDrucken = false;
        if (fIsModless)
            Close();
        else
            SetModalResult(mrOk);
    }
}

void TfmMassMessenger::Save()
{
    Fmm->SaveChanges(Fmm->Messages().Alle(), true);
    TMassMessengerDruck druck(Fmm.get());
    druck.OnlySelected = FOnlySelected;
    druck.Preview = FPrintPreview;
    druck.PreviewToPrinter = FPrintPreviewToPrinter;
    druck.PDFVerschluesseln = pdfVerschluesseln();
    // What the run reports (invalid addresses, refusals) is shown as a protocol afterwards.
    TProtokollBroadcastRecv protokoll(7);
    protokoll.SetProtokollBezeichnung(windowTitle());
    const auto danach = [&] {
        ListeAktualisieren();
        FOrigAlleErledigt = Fmm->Messages().CountErledigt() == Fmm->Messages().Count();
        protokoll.ShowProtokoll();
    };
    try {
        druck.Start();
    } catch (...) {
        FAlleDrucken = false;
        danach();
        throw;
    }
    danach();
}

void TfmMassMessenger::FormCloseQuery(bool& canClose)
{
    TFormBaseDetail::FormCloseQuery(canClose);
    if (!canClose || !FGeladen)
        return;
    TMassMessageDataProvider* p = Fmm->DataProvider();
    if (p && !p->MustSaveChanged()) {
        p->SaveErledigt();
        return;
    }
    if (!Fmm->HasChanged())
        return;
    switch (VtlMessageDlg(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!\r\nÄnderungen speichern?"),
                          mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
        Fmm->SaveChanges(Fmm->Messages().Alle(), true);
        const bool alle = Fmm->Messages().CountErledigt() == Fmm->Messages().Count();
        if (p && alle && !FOrigAlleErledigt)
            p->SaveErledigt();
        FOrigAlleErledigt = alle;
        break;
    }
    case mrNo: break;
    default: canClose = false;
    }
}

void TfmMassMessenger::ZusatzEmpfaengerHinzufuegen()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    for (TMassMessage* m : auswahl)
        m->CreateCopy();
    ListeAktualisieren();
}

void TfmMassMessenger::ZusatzEmpfaengerLoeschen()
{
    ++fSperreAuswahl;
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    Fmm->Messages().UnselectAll();
    for (TMassMessage* m : auswahl) {
        if (!m->ZusaetzlicherEmpfaenger)
            continue;
        // Its group must be stored again although no message of it may be printed.
        Fmm->AddChangedGroup(m->GruppenID());
        Fmm->Messages().Remove(m);
    }
    --fSperreAuswahl;
    ListeAktualisieren();
    auswahlGeaendert();
}
