/*
 * Runs the export dialog: it loads a description file, lists its sections as tables and writes the
 * selected ones as text files. A change of the description name triggers LadeBeschreibung through
 * the edit's signal, which refills the list and presets the options. bbExportClick fixes the
 * target folder and ExportiereWinDateien then walks the sections in file order, hands each
 * selected one to ExportiereTabelle and gathers errors for the list box and the log. The functions
 * in FExport build and serve the controls and take them as parameters, so they hold no state of
 * their own; Oeffnen creates the dialog and shows it modally.
 */
#include "app/initext/FExport.h"

#include "app/services/FSystemInfoD.h"
#include "app/structureeditors/FBTreeSu.h"
#include "app/services/QxrLibDatei.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccStatus.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace IniText;

namespace {

// Does not own the dialog; set while Oeffnen shows it and null otherwise.
TfmExport* fmExport = nullptr;
// Compared with "more than" after each table: 1000 errors still pass, 1001 stop the export, and a
// single table may go well beyond the limit before it is noticed.
constexpr int maxFehler = 1000;

// An empty path stays empty, as a lone "/" would mean the root folder. Only "/" is recognised as
// an ending, so native separators have to be converted beforehand.
QString MitTrennerLokal(const QString& p) { return p.isEmpty() || p.endsWith(u'/') ? p : p + u'/'; }

QString programmOrdner() { return Programmordner(); }

} // namespace

TfmExport::TfmExport(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmExport"));
    setWindowTitle(QStringLiteral("Export"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    QAction* pfadWahl = nullptr;
    // The action behind the edit's button comes back through the last parameter and is connected
    // further down.
    edPfadName = FExport::EditMitAuswahl(this, "edPfadName", pfadWahl);
    f->addRow(QStringLiteral("Export-Verzeichnis:"), edPfadName);
    cbUserIni = FExport::Schalter(this, QStringLiteral("&Benutzer-Ini-Datei verwenden:"), "cbUserIni");
    cbMitKopfzeile = FExport::Schalter(this, QStringLiteral("mit &Kopfzeile:"), "cbMitKopfzeile");
    cbReImport = FExport::Schalter(this, QStringLiteral("für &Re-Import:"), "cbReImport");
    cbAdressNr = FExport::Schalter(this, QStringLiteral("mit Adress-Nu&mmer:"), "cbAdressNr");
    f->addRow(cbUserIni);
    QAction* iniWahl = nullptr;
    edIniDateiName = FExport::EditMitAuswahl(this, "edIniDateiName", iniWahl);
    // The name can be changed by the selection dialog or by code, not by typing. Otherwise each
    // keystroke would fire textChanged and try to load a half-typed file.
    edIniDateiName->setReadOnly(true);
    f->addRow(QStringLiteral("Benutzer-Export.Ini-Datei&name:"), edIniDateiName);
    f->addRow(cbMitKopfzeile);
    f->addRow(cbReImport);
    f->addRow(cbAdressNr);
    haupt->addLayout(f);
    haupt->addWidget(new QLabel(QStringLiteral("Bravell-Export-Dateien:"), this));
    lxExportDateiListe = new QListWidget(this);
    lxExportDateiListe->setObjectName(QStringLiteral("lxExportDateiListe"));
    // Sorting also steers SektionenAuflisten: a sorted list gets "Mahnart" once, an unsorted one
    // gets an entry per side.
    lxExportDateiListe->setSortingEnabled(true);
    lxExportDateiListe->setSelectionMode(QAbstractItemView::MultiSelection);
    haupt->addWidget(lxExportDateiListe, 2);
    meFehlerListe = new QPlainTextEdit(this);
    meFehlerListe->setObjectName(QStringLiteral("meFehlerListe"));
    meFehlerListe->setReadOnly(true);
    haupt->addWidget(meFehlerListe, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    bbExport = new QPushButton(QStringLiteral("&Exportieren"), this);
    bbExport->setObjectName(QStringLiteral("bbExport"));
    // Stays disabled until something is selected; lxAuswahl keeps it in step with the list.
    bbExport->setEnabled(false);
    bbEnde = new QPushButton(QStringLiteral("&Schließen"), this);
    bbEnde->setObjectName(QStringLiteral("bbEnde"));
    knoepfe->addWidget(bbExport);
    knoepfe->addWidget(bbEnde);
    haupt->addLayout(knoepfe);
    miAllesSelektieren = new QAction(QStringLiteral("Alles selektieren"), this);
    miAllesSelektieren->setObjectName(QStringLiteral("miAllesSelektieren"));
    miAllesSelektieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    lxExportDateiListe->addAction(miAllesSelektieren);
    addAction(miAllesSelektieren);
    // With this policy the context menu is built from the list's own actions, which is why the
    // action was added to the list as well as to the form.
    lxExportDateiListe->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Wraps a member function into a slot that runs through the application's Guard. The inner
    // lambda takes no parameters, so the argument of signals such as textChanged is dropped. The
    // close button is connected directly.
    const auto guarded = [this](auto fn) { return [this, fn] { TApplication::Instance().Guard(this, [this, fn] { (this->*fn)(); }); }; };
    connect(cbUserIni, &QCheckBox::clicked, this, guarded(&TfmExport::cbUserIniClick));
    connect(edIniDateiName, &QLineEdit::textChanged, this, guarded(&TfmExport::LadeBeschreibung));
    connect(lxExportDateiListe, &QListWidget::itemSelectionChanged, this, guarded(&TfmExport::lxAuswahl));
    connect(miAllesSelektieren, &QAction::triggered, this, guarded(&TfmExport::miAllesSelektierenClick));
    connect(bbExport, &QPushButton::clicked, this, guarded(&TfmExport::bbExportClick));
    connect(bbEnde, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(pfadWahl, &QAction::triggered, this, guarded(&TfmExport::edPfadNameSelect));
    connect(iniWahl, &QAction::triggered, this, guarded(&TfmExport::edIniDateiNameSelect));
    resize(520, 520);
}

void TfmExport::FormShow()
{
    TFormBase::FormShow();
    const QString gefunden = IniDateiSuchen(programmOrdner(), QStringLiteral("export*.ini"));
    // A description other than "export.ini" must have been found for the user option to be offered
    // at all.
    const bool user = !gefunden.isEmpty() && gefunden != QLatin1String("export.ini");
    cbUserIni->setChecked(user);
    cbUserIni->setEnabled(user);
    // Setting the text loads the description through textChanged. In the other case cbUserIniClick
    // has to be called by hand, since setChecked does not emit clicked.
    if (user)
        edIniDateiName->setText(gefunden);
    else
        cbUserIniClick();
    fIniPfadName = MitTrennerLokal(ProgExportOrdner);
    edPfadName->setText(QDir::toNativeSeparators(fIniPfadName));
}

void TfmExport::LadeBeschreibung()
{
    fIniDateiName = BeschreibungsPfad(edIniDateiName->text());
    // Cleared before the file is checked, so after a failure no tables of the previous description
    // are left to select.
    lxExportDateiListe->clear();
    if (!QFileInfo(fIniDateiName).isFile()) {
        fZeilen.clear();
        UiServices().MessageDlg(
            QStringLiteral("Ini-Datei \"%1\" nicht gefunden!\r\nEs können keine Bravell-Daten exportiert werden.").arg(QDir::toNativeSeparators(fIniDateiName)),
            mtError, MsgBtn(mbOK), 0);
        return;
    }
    fZeilen = DateiLesen(fIniDateiName);
    // A description without this key counts as "n", that is, without a header line.
    cbMitKopfzeile->setChecked(IstWahr(CommonWert(fZeilen, QStringLiteral("MitKopfZeile"), QStringLiteral("n"))));
    // Re-import is preset as the opposite of the header line. The two boxes are not linked after
    // that; the user can set both, and the export reads them separately.
    cbReImport->setChecked(!cbMitKopfzeile->isChecked());
    FExport::SektionenAuflisten(fZeilen, lxExportDateiListe);
}

void TfmExport::cbUserIniClick()
{
    edIniDateiName->setEnabled(cbUserIni->isChecked());
    const QString name = cbUserIni->isChecked() ? IniDateiSuchen(programmOrdner(), QStringLiteral("export*.ini")) : QStringLiteral("export.ini");
    // setText emits textChanged only when the text differs. With the same name the description
    // would not be reloaded, so it is loaded directly; in the other case the signal does it, and
    // it runs once either way.
    if (edIniDateiName->text() == name)
        LadeBeschreibung();
    else
        edIniDateiName->setText(name);
}

void TfmExport::lxAuswahl()
{
    bbExport->setEnabled(!lxExportDateiListe->selectedItems().isEmpty());
}

void TfmExport::miAllesSelektierenClick() { FExport::AllesSelektieren(lxExportDateiListe, miAllesSelektieren, bbExport); }

void TfmExport::edPfadNameSelect() { FExport::OrdnerWaehlen(edPfadName, QStringLiteral("Wählen Sie das Export-Verzeichnis."), true); }

void TfmExport::edIniDateiNameSelect()
{
    // With the box off the name is fixed to "export.ini", so the button in the edit does nothing.
    if (cbUserIni->isChecked())
        FExport::BeschreibungWaehlen(edIniDateiName, QStringLiteral("Benutzer-Export.Ini-Datei auswählen"),
                                     QStringLiteral("Benutzer-Export.Ini-Dateien (ExportXX.Ini)|export??.ini"));
}

void TfmExport::bbExportClick()
{
    bbEnde->setFocus();
    meFehlerListe->clear();
    // File names are appended to this path without a separator, so it has to end in "/". An empty
    // input stays empty and gives names relative to the current folder.
    fPfadName = MitTrennerLokal(QDir::fromNativeSeparators(edPfadName->text().trimmed()));
    ExportiereWinDateien();
}

void TfmExport::ExportiereWinDateien()
{
    QDir().mkpath(fPfadName);
    const QString errorLog = fPfadName + QStringLiteral("error.log");
    // Removed up front because the log is written only when there are entries; an old one would
    // otherwise look like the result of this run.
    QFile::remove(errorLog);
    TFehlerListe fehler;
    // Shows each error as it occurs. The event loop does not run during the export, so repaint
    // draws the box at once.
    fehler.angezeigt = [this](const QString& m) {
        meFehlerListe->appendPlainText(m);
        meFehlerListe->repaint();
    };
    WaitStart();
    WaitEnableAbort();
    int dateien = 0, summe = 0;
    bool abgebrochen = false;
    {
        // Runs however the block is left: at its end, by the return on too many errors or by an
        // exception. That way the log is written and the wait window closed in each case, and
        // before the closing messages below appear.
        const auto aufraeumen = qScopeGuard([&] {
            if (!fehler.Zeilen().isEmpty()) {
                QStringList l = fehler.Zeilen();
                DateiSchreiben(errorLog, l);
            }
            WaitDisableAbort();
            WaitStop();
        });
        try {
            // Read afresh from disk, while the list shows the state of the last LadeBeschreibung.
            // Changes made to the file in between take effect here.
            const QStringList lines = DateiLesen(fIniDateiName);
            TIECommon common;
            CommonLesen(lines, common);
            const QList<TSektion> sektionen = Sektionen(lines);
            // Indexes of sections that were already exported as the second half of a pair.
            QSet<int> erledigt;
            for (int s = 0; s < sektionen.size(); ++s) {
                const TSektion& sek = sektionen.at(s);
                if (sek.name.compare(QLatin1String("common"), Qt::CaseInsensitive) == 0 || erledigt.contains(s))
                    continue;
                WaitInfo(0, QStringLiteral("Exportiere Tabelle \"%1\" ...").arg(sek.name));
                QListWidgetItem* item = nullptr;
                // Compares the start of the text only, because an item from an earlier run carries
                // its file name behind the table name.
                for (int i = 0; i < lxExportDateiListe->count() && !item; ++i)
                    if (lxExportDateiListe->item(i)->text().startsWith(sek.name, Qt::CaseInsensitive))
                        item = lxExportDateiListe->item(i);
                if (!item || !item->isSelected())
                    continue;
                // Takes the table off the work list. A later section of the same name finds the
                // item unselected and is passed over, and after an abort the remaining selection
                // shows what was not started.
                item->setSelected(false);
                lxExportDateiListe->scrollToItem(item);
                TTabellenExport a;
                a.tabelle = sek.name;
                a.common = common;
                a.datei1 = DateinameVervollstaendigen(sek.dateiName, fPfadName, QStringLiteral(".txt"));
                a.felder1 = FelderZerlegen(ErsetzeIDFelder(sek.felder, cbReImport->isChecked()));
                // Tables whose description can hold two sections under one name; for a re-import
                // both have to be written.
                const bool doppelt = sek.name.compare(QLatin1String("Mahnart"), Qt::CaseInsensitive) == 0
                                     || sek.name.compare(QLatin1String("Sachkonto"), Qt::CaseInsensitive) == 0
                                     || sek.name.compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0;
                if (cbReImport->isChecked() && doppelt) {
                    // If "Firma" stands at index 4 and again at 9, the pass for 4 takes both: the
                    // second becomes datei2 and felder2, and 9 is marked so that the loop skips
                    // it. Without a second section datei2 and felder2 stay empty.
                    for (int t = s + 1; t < sektionen.size(); ++t)
                        if (sektionen.at(t).name.compare(sek.name, Qt::CaseInsensitive) == 0) {
                            a.datei2 = DateinameVervollstaendigen(sektionen.at(t).dateiName, fPfadName, QStringLiteral(".txt"));
                            a.felder2 = FelderZerlegen(ErsetzeIDFelder(sektionen.at(t).felder, true));
                            erledigt.insert(t);
                            break;
                        }
                    // In these tables the re-import gets the currency by its description text
                    // instead of its code. The replacement works on the whole entry, so longer
                    // paths ending in this name are changed too.
                    for (QStringList* l : {&a.felder1, &a.felder2})
                        for (QString& e : *l)
                            e.replace(QStringLiteral("Waehrung.Code"), QStringLiteral("Waehrung.Bezeichnung"), Qt::CaseInsensitive);
                }
                a.adressNummer = cbAdressNr->isChecked();
                a.kopfzeile = cbMitKopfzeile->isChecked();
                a.fehler = &fehler;
                // The wait window raises the user's abort.
                // At most twice a second: a repaint per record took longer than the record.
                a.fortschritt = [](int n) { WaitInfoLazy2(n, [n] { return QStringLiteral("Datensatz-Zähler: %1").arg(n); }); };
                a.gliederungErgaenzen = [](int32_t kopf) { TfmBTreeSu::updateNewRoot(kopf); };
                a.spalteZuGross = [](const QString& m) { UiServices().MessageDlg(m, mtError, MsgBtn(mbOK), 0); };
                const TExportErgebnis r = ExportiereTabelle(a);
                // Errors count even if the table gave no file.
                summe += r.fehler;
                if (r.geschrieben) {
                    // The marker is added once, so a repeated export in the same dialog does not
                    // lengthen the text. For "Firma" with a second section the second file is
                    // named.
                    if (!item->text().contains(QLatin1String("-->  ")))
                        item->setText(item->text() + QStringLiteral("\t-->  ")
                                      + QDir::toNativeSeparators(a.datei2.isEmpty() || !sek.name.startsWith(QLatin1String("Firma"), Qt::CaseInsensitive) ? a.datei1 : a.datei2));
                    // Scrolled again because the new text can move the item in the sorted list.
                    lxExportDateiListe->scrollToItem(item);
                    // Counts tables, so a pair written to two files adds 1.
                    ++dateien;
                }
                if (summe > maxFehler) {
                    UiServices().MessageDlg(QStringLiteral("Es wurde(n) %1 Bravell-Export-Datei(en) generiert.\r\nEs sind mehr als %2 Fehler aufgetreten!\r\nDer Export wurde abgebrochen")
                                                .arg(dateien).arg(maxFehler),
                                            mtError, MsgBtn(mbOK), 0);
                    // Leaves through the scope guard and skips the closing messages, as this
                    // dialog has already given the numbers.
                    return;
                }
            }
        } catch (const EAbortWithTransaction&) {
            abgebrochen = true;
            // Added inside the block, so that the guard still writes it to the log. It does not
            // raise summe.
            fehler.Hinzufuegen(QStringLiteral("Der Export wurde abgebrochen"));
        }
    }
    // The notice does not end the method: the number of files finished before the abort is
    // reported next.
    if (abgebrochen)
        UiServices().MessageDlg(QStringLiteral("Der Bravell-Export wurde abgebrochen"), mtInformation, MsgBtn(mbOK), 0);
    if (summe == 0)
        UiServices().MessageDlg(QStringLiteral("Es wurde(n) %1 Bravell-Export-Datei(en) generiert.").arg(dateien), mtInformation, MsgBtn(mbOK), 0);
    else
        UiServices().MessageDlg(QStringLiteral("Es wurde(n) %1 Bravell-Export-Datei(en) generiert.\r\nEs %2 %3 Fehler aufgetreten!")
                                    .arg(dateien)
                                    .arg(summe == 1 ? QStringLiteral("ist") : QStringLiteral("sind"))
                                    .arg(summe),
                                mtWarning, MsgBtn(mbOK), 0);
}

namespace FExport {

void SektionenAuflisten(const QStringList& lines, QListWidget* list)
{
    list->clear();
    for (const TSektion& s : Sektionen(lines)) {
        if (s.name.compare(QLatin1String("common"), Qt::CaseInsensitive) == 0)
            continue;
        // Only for lists without sorting: the first section appears as "Mahnart-K", the second as
        // "Mahnart-L". Elsewhere both share one entry.
        if (!list->isSortingEnabled() && s.name.compare(QLatin1String("Mahnart"), Qt::CaseInsensitive) == 0) {
            list->addItem(s.name + (s.zweite() ? QStringLiteral("-L") : QStringLiteral("-K")));
            continue;
        }
        // MatchFixedString ignores case, so "firma" and "Firma" are listed once, in the spelling
        // that comes first.
        if (list->findItems(s.name, Qt::MatchFixedString).isEmpty())
            list->addItem(s.name);
    }
}

// The form owns the edit and the edit owns the action, so the caller deletes neither. Connecting
// the action is left to the caller.
QLineEdit* EditMitAuswahl(QWidget* form, const char* name, QAction*& auswahl)
{
    auto* e = new QLineEdit(form);
    e->setObjectName(QString::fromLatin1(name));
    auswahl = e->addAction(QIcon(), QLineEdit::TrailingPosition);
    auswahl->setText(QStringLiteral("..."));
    return e;
}

QCheckBox* Schalter(QWidget* form, const QString& text, const char* name)
{
    auto* c = new QCheckBox(text, form);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

void AllesSelektieren(QListWidget* list, QAction* eintrag, QPushButton* start)
{
    // The caption of the action is the only memory of what the next call does, so this literal
    // must match the text the action is created with. Selecting by hand does not change it.
    const bool alle = eintrag->text() == QLatin1String("Alles selektieren");
    if (alle)
        list->selectAll();
    else
        list->clearSelection();
    eintrag->setText(alle ? QStringLiteral("Alles deselektieren") : QStringLiteral("Alles selektieren"));
    // Taken from the real selection, so selecting all in an empty list leaves the start button
    // disabled.
    start->setEnabled(!list->selectedItems().isEmpty());
    start->setFocus();
}

bool OrdnerWaehlen(QLineEdit* edit, const QString& titel, bool neu)
{
    TFileDialogRequest r;
    r.directory = true;
    r.allowNewFolder = neu;
    r.title = titel;
    r.initialDir = QDir::fromNativeSeparators(edit->text());
    // On cancel or an empty name the edit keeps its text.
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return false;
    edit->setText(QDir::toNativeSeparators(r.fileName));
    return true;
}

bool BeschreibungWaehlen(QLineEdit* edit, const QString& titel, const QString& filter)
{
    TFileDialogRequest r;
    r.title = titel;
    r.filter = filter;
    r.initialDir = programmOrdner();
    r.fileName = edit->text();
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return false;
    // Only the name is kept, without its folder; LadeBeschreibung builds the path again with
    // BeschreibungsPfad. Choosing the same file again changes no text and so triggers no reload.
    edit->setText(QFileInfo(r.fileName).fileName());
    return true;
}

void Oeffnen()
{
    std::unique_ptr<TfmExport> d(TFormBase::CreateForm<TfmExport>(QApplication::activeWindow()));
    d->DatenQuelle = TfmExport::dqFiBu;
    fmExport = d.get();
    // Declared after d and therefore run before it is destroyed, so fmExport is already null when
    // the dialog goes away, even if ShowModal raises an exception.
    const auto weg = qScopeGuard([] { fmExport = nullptr; });
    d->ShowModal();
}

} // namespace FExport
