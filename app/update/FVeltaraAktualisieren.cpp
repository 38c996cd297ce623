/*
 * Builds and drives the update wizard: a stack of pages chooses a source package, takes options,
 * shows a summary and then downloads or installs. Modus(), read from the radio buttons, decides
 * the path through the pages, and SeiteZeigen makes each change and runs the check or search
 * belonging to the new page. Those checks leave their result in fQuellPaket and fNeueVersion,
 * which installationStarten later hands to the update run. During a run the form is itself the
 * wait indicator, so Init and Info show progress and also let a click on Abbrechen take effect.
 * Two entries bypass the paging: InstallationVon installs straight from a folder, and Ergebnis
 * shows the news after an update.
 */
#include "app/update/FVeltaraAktualisieren.h"

#include "app/update/UpdateSignatur.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QStorageInfo>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The window title is never seen as a title bar here; SeiteZeigen copies it into pnTitle as the
// heading of the page. The member is assigned through the reference before the call returns, so
// code after it can already use the page as a parent.
QWidget* seite(QStackedWidget* pc, QWidget*& ts, const char* name, const QString& titel)
{
    ts = new QWidget(pc);
    ts->setObjectName(QString::fromLatin1(name));
    ts->setWindowTitle(titel);
    pc->addWidget(ts);
    return ts;
}

QLabel* hinweis(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Works on a copy and turns CR LF pairs into single line feeds for the labels; a lone line feed
// stays as it is.
QString zeilen(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

} // namespace

// Creates every page and button up front and shows none of them deliberately: the first
// SeiteZeigen comes from FormShow, InstallationVon or Ergebnis. Several handlers connected here
// use nbForward or nbOk, which are created near the end, so nothing before that point may check a
// radio button or select a package.
TfmVeltaraAktualisieren::TfmVeltaraAktualisieren(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmVeltaraAktualisieren"));
    SetCaption(QStringLiteral("Aktualisieren"));
    setMinimumSize(608, 461);
    const QString produkt = VeltaraConst::ProductName();

    auto* layout = new QVBoxLayout(this);
    lbProdukt = new QLabel(this);
    lbProdukt->setObjectName(QStringLiteral("lbProdukt"));
    layout->addWidget(lbProdukt);
    pnTitle = new QLabel(this);
    pnTitle->setObjectName(QStringLiteral("pnTitle"));
    QFont f = pnTitle->font();
    f.setBold(true);
    pnTitle->setFont(f);
    layout->addWidget(pnTitle);
    pcAktualisieren = new QStackedWidget(this);
    pcAktualisieren->setObjectName(QStringLiteral("pcAktualisieren"));
    layout->addWidget(pcAktualisieren, 1);

    // tsModus
    {
        auto* l = new QVBoxLayout(seite(pcAktualisieren, tsModus, "tsModus", QStringLiteral("Aktualisierungsmethode wählen")));
        const auto radio = [&](QRadioButton*& rb, const char* name, const QString& text, const QString& erklaerung) {
            rb = new QRadioButton(text, tsModus);
            rb->setObjectName(QString::fromLatin1(name));
            l->addWidget(rb);
            l->addWidget(hinweis(tsModus, erklaerung));
            // toggled comes from the button that is switched off as well as from the one switched
            // on; the test keeps the call to the newly chosen one. The pointer is captured by
            // value, because the reference parameter is gone once the helper returns.
            ConnectGuarded(rb, &QRadioButton::toggled, [this, rb] {
                if (rb->isChecked())
                    modusGeklickt();
            });
        };
        radio(rbInternetSofort, "rbInternetSofort", QStringLiteral("Aktualisierungspaket aus dem &Internet herunterladen und sofort installieren"),
              QStringLiteral("Nach dem Start wird, ohne weitere Rückfragen, das Aktualisierungspaket heruntergeladen und installiert. Es "
                             "wird eine Internetverbindung benötigt."));
        radio(rbInternetSpaeter, "rbInternetSpaeter", QStringLiteral("Aktualisierungspaket aus dem Internet &herunterladen und später installieren"),
              QStringLiteral("Es wird nur das Aktualisierungspaket heruntergeladen. Dieses kann zu einem späteren Zeitpunkt installiert "
                             "werden. Es wird eine Internetverbindung benötigt."));
        radio(rbPaket, "rbPaket", QStringLiteral("Ein bereits &vorhandenes Aktualisierungspaket jetzt installieren"),
              QStringLiteral("Es kann eine existierende Aktualisierungspaketdatei (*.zap) installiert werden."));
        radio(rbOrdner, "rbOrdner", QStringLiteral("Eine Aktualisierung von &CD installieren"),
              QStringLiteral("Es kann von einem Medium oder Ordner mit Installationsdaten für %1 aktualisiert werden.").arg(produkt));
        l->addStretch();
    }
    // tsOrdner and tsPaketdatei: a path, the result of its check and what the page wants.
    const auto quellSeite = [&](QWidget*& ts, const char* name, const QString& titel, const QString& beschriftung, QLineEdit*& ed,
                                const char* edName, QLabel*& info, const char* infoName, const QString& text) {
        auto* l = new QVBoxLayout(seite(pcAktualisieren, ts, name, titel));
        auto* label = new QLabel(beschriftung, ts);
        ed = new QLineEdit(ts);
        ed->setObjectName(QString::fromLatin1(edName));
        label->setBuddy(ed);
        info = hinweis(ts, QString());
        info->setObjectName(QString::fromLatin1(infoName));
        l->addWidget(label);
        l->addWidget(ed);
        l->addWidget(info);
        l->addWidget(hinweis(ts, text));
        l->addStretch();
    };
    quellSeite(tsOrdner, "tsOrdner", QStringLiteral("Aktualisierungsmedium wählen"), QStringLiteral("Aktualisierungsdaten/-medium in:"),
               edQuellpfad, "edQuellpfad", lbInfo, "lbInfo",
               QStringLiteral("Bitte wählen Sie ein Medium oder einen Ordner mit Installationsdaten für %1 aus. Sollten keine "
                              "Installationsdaten verfügbar sein, können Sie zurück gehen und über eine Internetverbindung ein "
                              "Aktualisierungspaket herunterladen.")
                   .arg(produkt));
    quellSeite(tsPaketdatei, "tsPaketdatei", QStringLiteral("Aktualisierungspaket wählen"), QStringLiteral("Aktualisierungspaket:"),
               edQuellpaket, "edQuellpaket", lbInfoPaket, "lbInfoPaket",
               QStringLiteral("Bitte wählen Sie eine Aktualisierungspaketdatei (*.zap) aus. Sollte kein Aktualisierungspaket verfügbar "
                              "sein, können Sie zurück gehen und über eine Internetverbindung ein Aktualisierungspaket herunterladen."));
    // editingFinished also comes when the field loses focus, which can happen around a page
    // change. The page test keeps a late signal from switching the Weiter button of another page.
    ConnectGuarded(edQuellpfad, &QLineEdit::editingFinished, [this] {
        if (pcAktualisieren->currentWidget() == tsOrdner)
            nbForward->setEnabled(QuellordnerPruefen(edQuellpfad->text()));
    });
    ConnectGuarded(edQuellpaket, &QLineEdit::editingFinished, [this] {
        if (pcAktualisieren->currentWidget() != tsPaketdatei)
            return;
        // PaketPruefen takes its argument by reference and may replace a folder by the package
        // found in it, hence the local variable. The field is updated inside that method.
        QString pfad = edQuellpaket->text();
        nbForward->setEnabled(PaketPruefen(pfad));
    });
    // tsInternet
    {
        auto* l = new QVBoxLayout(seite(pcAktualisieren, tsInternet, "tsInternet", QStringLiteral("Aktualisierungspaket wählen")));
        lvPakete = new QTreeWidget(tsInternet);
        lvPakete->setObjectName(QStringLiteral("lvPakete"));
        lvPakete->setRootIsDecorated(false);
        lvPakete->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Paketname")});
        lvPakete->header()->resizeSection(0, 400);
        lvPakete->header()->resizeSection(1, 120);
        gxInfo = new QGroupBox(QStringLiteral("Info"), tsInternet);
        gxInfo->setObjectName(QStringLiteral("gxInfo"));
        auto* gl = new QVBoxLayout(gxInfo);
        lbInternetStatus = hinweis(gxInfo, QString());
        lbInternetStatus->setObjectName(QStringLiteral("lbInternetStatus"));
        gl->addWidget(lbInternetStatus);
        cbArchiv = new QCheckBox(QStringLiteral("&archivierte Pakete anzeigen"), tsInternet);
        cbArchiv->setObjectName(QStringLiteral("cbArchiv"));
        l->addWidget(lvPakete, 1);
        l->addWidget(gxInfo);
        l->addWidget(cbArchiv);
        // Reads the list already held in fAvailableXML again with the other filter; no new request
        // goes to the service. Ticked means firstOnly is false.
        ConnectGuarded(cbArchiv, &QCheckBox::clicked, [this] { PaketlisteLesen(!cbArchiv->isChecked()); });
        // Runs for a selection by the user and for the one PaketlisteLesen makes itself. Without a
        // package the new version becomes 0 and Weiter is disabled, so the page can't be left
        // forwards without a choice.
        ConnectGuarded(lvPakete, &QTreeWidget::currentItemChanged, [this] {
            const TDownloadInfo* p = GewaehltesPaket();
            fNeueVersion = VersionUtils::TVersion(p ? uint64_t(p->Version) : 0);
            if (p)
                lbInternetStatus->setText(QStringLiteral("Info zu %1: %2").arg(p->FriendlyName, ExpandLink(fZasUrl, p->InfoLink)));
            nbForward->setEnabled(p != nullptr);
        });
    }
    // tsOptionen
    {
        auto* l = new QVBoxLayout(seite(pcAktualisieren, tsOptionen, "tsOptionen", QStringLiteral("Optionen")));
        cbDatenpruefen = new QCheckBox(QStringLiteral("alle System- und Mandantendaten &prüfen"), tsOptionen);
        cbDatenpruefen->setObjectName(QStringLiteral("cbDatenpruefen"));
        cbDatenpruefen->setChecked(true);
        cbSichern = new QCheckBox(QStringLiteral("&Sichern nach:"), tsOptionen);
        cbSichern->setObjectName(QStringLiteral("cbSichern"));
        cbSichern->setChecked(true);
        edSicherungspfad = new QLineEdit(tsOptionen);
        edSicherungspfad->setObjectName(QStringLiteral("edSicherungspfad"));
        cbAlleMandantenOeffnen = new QCheckBox(QStringLiteral("alle Mandantendaten konvertieren (bei Datenbankänderung)"), tsOptionen);
        cbAlleMandantenOeffnen->setObjectName(QStringLiteral("cbAlleMandantenOeffnen"));
        cbAlleMandantenOeffnen->setChecked(true);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(cbSichern);
        zeile->addWidget(edSicherungspfad, 1);
        l->addWidget(cbDatenpruefen);
        l->addLayout(zeile);
        l->addWidget(cbAlleMandantenOeffnen);
        l->addWidget(hinweis(tsOptionen, QStringLiteral("Ein Prüfen aller System- und Mandantendaten wird empfohlen. Dadurch wird "
                                                        "vermieden, dass die Aktualisierung aufgrund defekter Daten scheitert.\n\nEine "
                                                        "Sicherung der bestehenden Installation wird dringend empfohlen. Sollte die "
                                                        "Aktualisierung scheitern, kann so auf einfache Weise der ursprüngliche Zustand "
                                                        "der Installation wiederhergestellt werden.\n\nFalls Sie die integrierte "
                                                        "Sicherung deaktivieren, müssen Sie geeignete Maßnahmen treffen, um im Fehlerfall "
                                                        "den Ursprungszustand zuverlässig wiederherstellen zu können.")));
        l->addStretch();
        // The three boxes share one handler, but only cbSichern decides whether the path can be
        // edited. clicked is not emitted by setChecked, so switching the boxes in code leaves the
        // field as it was.
        for (QCheckBox* cb : {cbSichern, cbDatenpruefen, cbAlleMandantenOeffnen})
            ConnectGuarded(cb, &QCheckBox::clicked, [this] { edSicherungspfad->setEnabled(cbSichern->isChecked()); });
    }
    // tsZusammenfassung
    {
        auto* l = new QFormLayout(seite(pcAktualisieren, tsZusammenfassung, "tsZusammenfassung", QStringLiteral("Zusammenfassung")));
        const auto feld = [&](QLineEdit*& ed, const char* name) {
            ed = new QLineEdit(tsZusammenfassung);
            ed->setObjectName(QString::fromLatin1(name));
            ed->setReadOnly(true);
        };
        feld(edZusModus, "edZusModus");
        // Takes up to two lines, product and version first and the place of the package second,
        // which a QLineEdit could not show.
        meZusQuelle = new QLabel(tsZusammenfassung);
        meZusQuelle->setObjectName(QStringLiteral("meZusQuelle"));
        feld(edZusZiel, "edZusZiel");
        feld(edZusSichern, "edZusSichern");
        feld(edZusDBPruefen, "edZusDBPruefen");
        l->addRow(QStringLiteral("Modus:"), edZusModus);
        l->addRow(QStringLiteral("Quelle:"), meZusQuelle);
        l->addRow(QStringLiteral("Ziel:"), edZusZiel);
        lbZusSichern = new QLabel(QStringLiteral("Sichern nach:"), tsZusammenfassung);
        l->addRow(lbZusSichern, edZusSichern);
        lbZusDBPruefen = new QLabel(QStringLiteral("Daten prüfen:"), tsZusammenfassung);
        l->addRow(lbZusDBPruefen, edZusDBPruefen);
        pbUpdate = new QProgressBar(tsZusammenfassung);
        pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
        // Stays hidden until Init gets a range with a known, non-zero end.
        pbUpdate->hide();
        l->addRow(pbUpdate);
        lbSichernInfo = hinweis(tsZusammenfassung, QString());
        lbSichernInfo->setObjectName(QStringLiteral("lbSichernInfo"));
        l->addRow(lbSichernInfo);
    }
    // tsNeuerungen
    {
        auto* l = new QVBoxLayout(seite(pcAktualisieren, tsNeuerungen, "tsNeuerungen", QStringLiteral("Aktualisierung erfolgreich abgeschlossen")));
        gxNeues = new QGroupBox(QStringLiteral("Neuerungen"), tsNeuerungen);
        gxNeues->setObjectName(QStringLiteral("gxNeues"));
        auto* gl = new QVBoxLayout(gxNeues);
        htmlNeues = new QTextBrowser(gxNeues);
        htmlNeues->setObjectName(QStringLiteral("htmlNeues"));
        gl->addWidget(htmlNeues);
        l->addWidget(gxNeues);
    }

    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(b);
    };
    knoepfe->addStretch();
    knopf(nbBack, "nbBack", QStringLiteral("<  &Zurück"));
    knopf(nbForward, "nbForward", QStringLiteral("&Weiter  >"));
    knopf(nbOk, "nbOk", QStringLiteral("&OK"));
    knopf(nbCancel, "nbCancel", QStringLiteral("Abbrechen"));
    layout->addLayout(knoepfe);
    nbBack->setEnabled(false);
    nbOk->setEnabled(false);
    // Going back from the summary also removes the progress or error text of an earlier attempt,
    // which would no longer fit once other choices are made.
    ConnectGuarded(nbBack, &QPushButton::clicked, [this] {
        if (QWidget* s = VorherigeSeite()) {
            if (pcAktualisieren->currentWidget() == tsZusammenfassung)
                lbSichernInfo->clear();
            SeiteZeigen(s);
        }
    });
    ConnectGuarded(nbForward, &QPushButton::clicked, [this] {
        if (QWidget* s = NaechsteSeite())
            SeiteZeigen(s);
    });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
}

// The guards in nbOkClick and InstallationVon set fWarteVorher to null after handing the indicator
// back. A value left here means the form dies while it is still the indicator, so the previous one
// is put back before the pointer to this form dangles.
TfmVeltaraAktualisieren::~TfmVeltaraAktualisieren()
{
    if (fWarteVorher)
        SetWaitIndicator(fWarteVorher);
}

// Turns a button text into plain text for fields that would show the shortcut marker literally.
// "&Sichern nach:" becomes "Sichern nach:", and "A && B" becomes "A & B".
QString TfmVeltaraAktualisieren::OhneKuerzel(const QString& text)
{
    QString r;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // A doubled marker stands for one real ampersand: one is kept and the extra step skips
            // the second, which would otherwise be read as a new marker. A single one at the end
            // of the text is dropped.
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                r += u'&';
                ++i;
            }
            continue;
        }
        r += text[i];
    }
    return r;
}

// The folder check, the package check and the check after a download all take their key from here,
// so they agree on the ini file. Without a configured ini file the one beside the program is used.
QString TfmVeltaraAktualisieren::schluessel() const
{
    return UpdateSignaturSchluessel(fEingaben.iniDatei.isEmpty() ? fEingaben.exeOrdner + QStringLiteral("/Bravell.ini") : fEingaben.iniDatei);
}

// Gives one spelling for a typed path: forward slashes, absolute, without "." and ".." steps. With
// the base folder /srv/app and ordner set, " daten\alt " becomes /srv/app/daten/alt/. Empty input
// stays empty and does not become the base folder, so callers can still tell that nothing was
// entered.
QString TfmVeltaraAktualisieren::absolut(const QString& pfad, bool ordner) const
{
    QString p = pfad.trimmed();
    // Has to come before the tests below, because on Unix Qt treats a backslash as an ordinary
    // character and would neither recognise nor clean such a path.
    p.replace(u'\\', u'/');
    if (p.isEmpty())
        return p;
    if (QDir::isRelativePath(p))
        p = QDir(fEingaben.basisOrdner).absoluteFilePath(p);
    p = QDir::cleanPath(p);
    // cleanPath removes a trailing slash, so it is added only afterwards; the root "/" keeps its
    // single one.
    if (ordner && !p.endsWith(u'/'))
        p += u'/';
    return p;
}

void TfmVeltaraAktualisieren::FormShow()
{
    TFormBase::FormShow();
    lbProdukt->setText(VeltaraConst::ProductName() + u' ' + FormatInfoLong(fEingaben.aktuelleVersion));
    // The start page is set up once only. A later show finds fAktiveSeite set, as it is after
    // InstallationVon too, and keeps the page and the entries.
    if (!fErgebnisModus && !fAktiveSeite) {
        edSicherungspfad->setText(QDir::toNativeSeparators(fEingaben.sicherung));
        // Checking the button fires its toggled handler, which gives nbOk the caption that fits
        // the mode.
        rbOrdner->setChecked(true);
        SeiteZeigen(tsModus);
    }
}

// The numbers are used as an order elsewhere: 0 and 1 are the internet modes, tested as m <= 1, 2
// is a package file and 3 a folder. They also index the radio button array in
// ZusammenfassungZeigen, so both places must change together. 3 is also the answer when no button
// is checked.
int TfmVeltaraAktualisieren::Modus() const
{
    if (rbInternetSofort->isChecked())
        return 0;
    if (rbInternetSpaeter->isChecked())
        return 1;
    if (rbPaket->isChecked())
        return 2;
    return 3;
}

void TfmVeltaraAktualisieren::modusGeklickt()
{
    // Mode 1 only downloads, so the final button must not promise an update. nbOkClick later uses
    // this caption as the heading of the run.
    nbOk->setText(Modus() == 1 ? QStringLiteral("&Herunterladen") : QStringLiteral("&Aktualisieren"));
}

// Works out the path from the page and the mode instead of keeping a history. Mode 1 goes from
// tsModus to tsInternet to tsZusammenfassung and skips the options, since nothing is installed;
// mode 3 goes through tsOrdner and tsOptionen. Null means there is no way on, and knoepfeSetzen
// then disables Weiter.
QWidget* TfmVeltaraAktualisieren::NaechsteSeite() const
{
    QWidget* s = pcAktualisieren->currentWidget();
    const int m = Modus();
    if (s == tsModus)
        return m <= 1 ? tsInternet : m == 2 ? tsPaketdatei : tsOrdner;
    if (s == tsInternet || s == tsPaketdatei || s == tsOrdner)
        return m == 1 ? tsZusammenfassung : tsOptionen;
    if (s == tsOptionen)
        return tsZusammenfassung;
    return nullptr;
}

// Mirror of NaechsteSeite: a new page or a changed route has to be entered in both, or Zurück
// leads to a page the user never saw. The start page and the news page have no predecessor.
QWidget* TfmVeltaraAktualisieren::VorherigeSeite() const
{
    QWidget* s = pcAktualisieren->currentWidget();
    const int m = Modus();
    if (s == tsInternet || s == tsPaketdatei || s == tsOrdner)
        return tsModus;
    if (s == tsOptionen)
        return m <= 1 ? tsInternet : m == 2 ? tsPaketdatei : tsOrdner;
    if (s == tsZusammenfassung)
        return m == 1 ? tsInternet : tsOptionen;
    return nullptr;
}

// Sets the buttons by position alone. Whether the source on a page is usable is not known here, so
// SeiteZeigen calls this first and lets the page's own check overrule nbForward afterwards.
void TfmVeltaraAktualisieren::knoepfeSetzen()
{
    nbOk->setEnabled(pcAktualisieren->currentWidget() == tsZusammenfassung);
    nbBack->setEnabled(VorherigeSeite() != nullptr);
    nbForward->setEnabled(NaechsteSeite() != nullptr);
}

void TfmVeltaraAktualisieren::SeiteZeigen(QWidget* s)
{
    // fAktiveSeite is compared rather than the stack's current widget: a QStackedWidget makes its
    // first page current by itself, so the first call for tsModus would otherwise be skipped with
    // heading and buttons unset.
    if (fAktiveSeite == s)
        return;
    if (fAktiveSeite == tsNeuerungen) {
        nbBack->show();
        nbForward->show();
    }
    fAktiveSeite = s;
    pcAktualisieren->setCurrentWidget(s);
    pnTitle->setText(s->windowTitle());
    knoepfeSetzen();
    if (s == tsNeuerungen) {
        nbBack->hide();
        nbForward->hide();
        nbOk->setDefault(true);
    } else if (s == tsModus) {
        nbForward->setDefault(true);
    } else if (s == tsOrdner) {
        // The source is checked again on every entry, since the folder may have changed since the
        // last visit. Only an empty field starts the search for media; a search that checked a
        // medium leaves its path in the field, so the next entry checks that one.
        nbForward->setEnabled(edQuellpfad->text().isEmpty() ? MedienSuchen() : QuellordnerPruefen(edQuellpfad->text()));
    } else if (s == tsPaketdatei) {
        if (edQuellpaket->text().isEmpty()) {
            nbForward->setEnabled(PaketeSuchen());
        } else {
            QString pfad = edQuellpaket->text();
            nbForward->setEnabled(PaketPruefen(pfad));
        }
        edQuellpaket->setFocus();
    } else if (s == tsInternet) {
        InternetSeiteZeigen();
    } else if (s == tsZusammenfassung) {
        ZusammenfassungZeigen();
    }
}

// Writes the normalised folder back into the field, shows the result and records the package
// found. The return value is what enables Weiter.
bool TfmVeltaraAktualisieren::QuellordnerPruefen(const QString& ordner)
{
    lbInfo->setText(QStringLiteral("Prüfen ..."));
    const QString pfad = absolut(ordner, true);
    if (!pfad.isEmpty())
        edQuellpfad->setText(QDir::toNativeSeparators(pfad));
    const TUpdateQuellPruefung r = UpdateQuellordnerPruefen(pfad, fEingaben.aktuelleVersion, schluessel());
    lbInfo->setText(zeilen(r.text));
    // A failed check empties the package, so an earlier good choice can't be installed under a
    // path that has since been changed; installationStarten refuses an empty one.
    fQuellPaket = r.ok ? r.paket.pfad : QString();
    // The version follows a valid package even when the check as a whole fails, so it alone
    // doesn't prove that the source can be used.
    if (r.paket.gueltig)
        fNeueVersion = r.paket.version;
    return r.ok;
}

// Accepts a package file or a folder to look in. On success pfad, the field and fQuellPaket name
// the package that was found; on failure pfad keeps what the caller passed and fQuellPaket is
// emptied.
bool TfmVeltaraAktualisieren::PaketPruefen(QString& pfad)
{
    QString p = pfad.trimmed();
    // The ending has to be tested on the raw text, because absolut without the folder flag strips
    // a trailing slash. With it, a typed folder counts as a folder even if it does not exist.
    const bool ordner = p.endsWith(u'/') || p.endsWith(u'\\') || QFileInfo(absolut(p, false)).isDir();
    p = absolut(p, ordner);
    lbInfoPaket->setText(QStringLiteral("Prüfen ...\n") + QDir::toNativeSeparators(p));
    // The callback puts the file being examined into the label, which matters when a folder holds
    // several packages.
    const TUpdateQuellPruefung r = UpdatePaketPruefen(p, fEingaben.aktuelleVersion, schluessel(), [this](const QString& datei) {
        lbInfoPaket->setText(QStringLiteral("Prüfen ...\n") + QDir::toNativeSeparators(datei));
    });
    lbInfoPaket->setText(zeilen(r.text));
    if (r.paket.gueltig)
        fNeueVersion = r.paket.version;
    fQuellPaket = r.ok ? r.paket.pfad : QString();
    if (r.ok) {
        pfad = r.paket.pfad;
        edQuellpaket->setText(QDir::toNativeSeparators(pfad));
    }
    return r.ok;
}

// Checks the mounted media in turn and stops at the first usable one, which QuellordnerPruefen has
// then already entered in the field and in fQuellPaket.
bool TfmVeltaraAktualisieren::MedienSuchen()
{
    lbInfo->setText(QStringLiteral("Installationsmedien werden gesucht."));
    // Removable media are mounted below /media or /run/media.
    QStringList medien;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()
            && (v.rootPath().startsWith(QLatin1String("/media/")) || v.rootPath().startsWith(QLatin1String("/run/media/"))))
            medien << v.rootPath();
    for (const QString& m : medien)
        if (QuellordnerPruefen(m))
            return true;
    if (medien.isEmpty())
        return false;
    // Each failed check has overwritten the field and the message, so after the loop they belong
    // to the last medium. The first one is checked again to show its path and reason instead.
    return QuellordnerPruefen(medien.first());
}

// Looks in the folder into which herunterladen puts its packages, so one fetched earlier with
// "später installieren" is found here without typing a path.
bool TfmVeltaraAktualisieren::PaketeSuchen()
{
    lbInfoPaket->setText(QStringLiteral("VELTARA-Aktualisierungspakete werden gesucht."));
    QString pfad = UpdateWerkzeugOrdner(fEingaben.basisOrdner);
    if (!QFileInfo(pfad).isDir())
        return false;
    return PaketPruefen(pfad);
}

// Fills the package page and leaves Weiter disabled on every path that ends without a selected
// package. A list fetched once is kept in fAvailableXML, so returning to the page rebuilds the
// tree without asking the service again.
void TfmVeltaraAktualisieren::InternetSeiteZeigen()
{
    lvPakete->clear();
    fPakete.clear();
    nbForward->setEnabled(false);
    lbInternetStatus->clear();
    if (fZasUrl.isEmpty()) {
        lbInternetStatus->setText(QStringLiteral("Für den VELTARA-Aktualisierungsservice ist keine Adresse eingestellt (Bravell.ini, "
                                                 "[Pfade] ZASURL)."));
        return;
    }
    // Ends on any answer, even an empty one, which the test after the loop reports as no packages.
    // Only a service error with the answer Retry asks again; any other answer leaves the page
    // without a list.
    while (fAvailableXML.isEmpty()) {
        lbInternetStatus->setText(QStringLiteral("Die Liste der verfügbaren VELTARA-Aktualisierungspakete wird abgerufen..."));
        // Lets the status text be painted before the request blocks. Mouse and keyboard stay
        // excluded, so no click can change the page while this method is still running.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        try {
            fAvailableXML = GetDownloadsXML(PaketlisteAdresse(fZasUrl, VeltaraConst::ProductPrefix(), fEingaben.aktuelleVersion.Version));
            break;
        } catch (EUpdateDienstFehler& e) {
            lbInternetStatus->setText(QStringLiteral("Der VELTARA-Aktualisierungsservice kann nicht erreicht werden."));
            const int antwort = UiServices().MessageDlg(QStringLiteral("Der VELTARA-Aktualisierungsservice kann nicht erreicht werden.\r\n\r\n")
                                                            + e.Message()
                                                            + QStringLiteral("\r\n\r\nSoll erneut eine Anfrage versucht werden?"),
                                                        mtWarning, MsgBtn(mbRetry) | MsgBtn(mbAbort), 0);
            if (antwort != mrRetry)
                return;
        }
    }
    if (fAvailableXML.isEmpty()) {
        lbInternetStatus->setText(QStringLiteral("Es sind derzeit keine VELTARA-Aktualisierungspakete verfügbar."));
        return;
    }
    // A list that can't be read or holds no package is thrown away, so that the next visit to the
    // page asks the service again instead of failing on the same text.
    if (!PaketlisteLesen(!cbArchiv->isChecked()))
        fAvailableXML.clear();
}

bool TfmVeltaraAktualisieren::PaketlisteLesen(bool firstOnly)
{
    lvPakete->clear();
    // The scope operator is needed: inside the class the name finds this method, which hides the
    // free function that does the parsing.
    const TPaketliste liste = ::PaketlisteLesen(fAvailableXML, firstOnly);
    // Replaces the entries that GewaehltesPaket points into, so a pointer obtained earlier must
    // not be used after this. It also has to happen before the selection below, whose handler
    // looks the package up here.
    fPakete = liste.pakete;
    if (!liste.ok) {
        lbInternetStatus->setText(liste.fehler);
        nbForward->setEnabled(false);
        return false;
    }
    if (fPakete.empty()) {
        lbInternetStatus->setText(QStringLiteral("Es sind derzeit keine VELTARA-Aktualisierungspakete verfügbar."));
        return false;
    }
    // Cleared before the first row is selected, because the selection handler writes the package's
    // info into the same label.
    lbInternetStatus->clear();
    for (size_t i = 0; i < fPakete.size(); ++i) {
        auto* item = new QTreeWidgetItem(lvPakete, {fPakete[i].FriendlyName, fPakete[i].Filename});
        // Each row carries its index into fPakete, which GewaehltesPaket reads back; the visible
        // columns are never used to find the package.
        item->setData(0, Qt::UserRole, int(i));
    }
    lvPakete->setCurrentItem(lvPakete->topLevelItem(0));
    return true;
}

// The pointer belongs to fPakete and is valid until the list is read again. Null means no current
// row or an index outside the list.
const TDownloadInfo* TfmVeltaraAktualisieren::GewaehltesPaket() const
{
    const QTreeWidgetItem* item = lvPakete->currentItem();
    if (!item)
        return nullptr;
    const int i = item->data(0, Qt::UserRole).toInt();
    return i >= 0 && size_t(i) < fPakete.size() ? &fPakete[size_t(i)] : nullptr;
}

// Collects the choices from the controls each time the page is entered, so it follows changes made
// after going back. For a package file the source reads as product and version, the file name in
// brackets and the full path on a second line.
void TfmVeltaraAktualisieren::ZusammenfassungZeigen()
{
    const int m = Modus();
    const QRadioButton* rb[] = {rbInternetSofort, rbInternetSpaeter, rbPaket, rbOrdner};
    edZusModus->setText(OhneKuerzel(rb[m]->text()));
    QString quelle = VeltaraConst::ProductName() + u' ' + FormatInfoLong(fNeueVersion);
    const TDownloadInfo* p = GewaehltesPaket();
    if (m <= 1 && p)
        quelle += QStringLiteral(" [%1]\n%2").arg(p->Filename, ExpandLink(fZasUrl, p->Link));
    else if (m == 2)
        quelle += QStringLiteral(" [%1]\n%2").arg(QFileInfo(fQuellPaket).fileName(), QDir::toNativeSeparators(fQuellPaket));
    else if (m == 3)
        quelle += u'\n' + QDir::toNativeSeparators(absolut(edQuellpfad->text(), true));
    meZusQuelle->setText(quelle);
    meZusQuelle->setToolTip(quelle);
    // A mere download leaves the installation alone, so its target is the folder for the packages
    // and not the base folder.
    edZusZiel->setText(QDir::toNativeSeparators(m == 1 ? UpdateWerkzeugOrdner(fEingaben.basisOrdner) : fEingaben.basisOrdner));
    edZusDBPruefen->setText(cbDatenpruefen->isChecked() ? OhneKuerzel(cbDatenpruefen->text()) : QStringLiteral("(Prüfen deaktiviert)"));
    edZusDBPruefen->setAlignment(cbDatenpruefen->isChecked() ? Qt::AlignLeft : Qt::AlignHCenter);
    edZusSichern->setText(cbSichern->isChecked() ? QDir::toNativeSeparators(absolut(edSicherungspfad->text(), true))
                                                 : QStringLiteral("(Sichern deaktiviert)"));
    edZusSichern->setAlignment(cbSichern->isChecked() ? Qt::AlignLeft : Qt::AlignHCenter);
    // Checking and backup belong to an installation, so mode 1 hides both rows. The element type
    // is spelled out because labels and line edits have no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*> {lbZusDBPruefen, edZusDBPruefen, lbZusSichern, edZusSichern})
        w->setVisible(m != 1);
}

// Fetches the chosen package into the package folder and returns its path only through ziel. It
// reports every failure by exception, and ziel is already set when the download or a later check
// throws, so callers must not use it after one.
void TfmVeltaraAktualisieren::herunterladen(QString& ziel)
{
    // The pointer is kept across the whole download, while events may be processed. That holds
    // because Zurück is disabled during a run and the summary has no next page, so the list is not
    // read again meanwhile.
    const TDownloadInfo* p = GewaehltesPaket();
    if (!p)
        throw EValidationViolation(QStringLiteral("Es ist kein Aktualisierungspaket gewählt."));
    // The service names a file, never a path: a name outside the package pattern is refused.
    if (!UpdatePaketNameGueltig(p->Filename))
        throw EValidationViolation(QStringLiteral("Der Aktualisierungsservice nennt einen ungültigen Paketnamen: %1").arg(p->Filename));
    const QString ordner = UpdateWerkzeugOrdner(fEingaben.basisOrdner);
    if (!QDir().mkpath(ordner))
        throw EOSError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
    // The name is appended directly, so the folder has to end with a separator.
    ziel = ordner + p->Filename;
    const QString titel = QStringLiteral("ZAP herunterladen:");
    Init(0, p->FileSize, titel);
    try {
        DateiHerunterladen(ExpandLink(fZasUrl, p->Link), p->Hash, p->FileSize, ziel, fStat, [this, p](int64_t pos, int64_t ende) {
            fStat.SetPos(pos);
            // The position is converted to per mille: 5,000,000 of 20,000,000 bytes gives 250. An
            // unknown end of 0 is replaced by 1 to avoid a division by zero, and Info limits the
            // result to 1000. The statistics are updated first, so that the summary includes this
            // step.
            Info(pos * 1000 / (ende > 0 ? ende : 1), p->FriendlyName + QStringLiteral(": ") + p->Filename + u'\n' + fStat.Summary());
        });
    } catch (EAbort&) {
        // Passed on before the general handler, so a cancel does not leave an error text in the
        // status label.
        throw;
    } catch (Exception& e) {
        // Keeps the reason and the transfer statistics readable on the page; the exception goes on
        // to the caller, where nbOkClick also shows it.
        lbSichernInfo->setText(zeilen(e.Message()) + u'\n' + fStat.Summary());
        throw;
    }
    // What was downloaded is installed only with a valid signature of its own, and only the bytes
    // the service listed: the digest of the file at rest comes from the signature check's read.
    QString digest;
    const TUpdatePaketInfo info = UpdatePaketLesen(ziel, schluessel(), &digest);
    if (!info.gueltig)
        throw EValidationViolation(info.grund);
    if (digest != p->Hash)
        throw EValidationViolation(QStringLiteral("ZAS-Fehler: SHA256-Hash falsch!"));
    // From here the version read from the package itself counts, replacing the one the service
    // gave in its list.
    fNeueVersion = info.version;
    lbSichernInfo->setText(QStringLiteral("'%1' erfolgreich heruntergeladen.\n").arg(QDir::toNativeSeparators(ziel)) + fStat.Summary());
}

// The point at which a cancel takes effect. Abbrechen only sets fAborted while a run is active;
// Init and Info come here, process the waiting click, clean up and throw EAbort, which unwinds the
// work and ends quietly in nbOkClick. While fAbortErlaubt is false no events are processed.
void TfmVeltaraAktualisieren::pruefenBeiAbort()
{
    if (!fAbortErlaubt)
        return;
    QApplication::processEvents();
    if (!fAborted)
        return;
    // Reset before the throw, so the next attempt doesn't abort at its first progress step.
    fAborted = false;
    UpdateErgebnisAufraeumen(fEingaben);
    throw EAbort(QString());
}

void TfmVeltaraAktualisieren::Start() { }

void TfmVeltaraAktualisieren::Stop()
{
    pbUpdate->hide();
}

// An empty text keeps the previous title. An end of -1 or 0, or a start of -1, means the length is
// unknown and hides the bar; otherwise low and high are not used, as the scale is fixed.
void TfmVeltaraAktualisieren::Init(int64_t low, int64_t high, const QString& text)
{
    if (!text.isEmpty())
        fTitle = text;
    lbSichernInfo->setText(fMainTitle.isEmpty() ? fTitle : fMainTitle + u'\n' + fTitle);
    if (low == -1 || high == -1) {
        pbUpdate->hide();
    } else {
        // The bar counts in per mille: sizes of packages do not fit its int range.
        pbUpdate->setRange(0, 1000);
        pbUpdate->setValue(0);
        pbUpdate->setVisible(high != 0);
    }
    pruefenBeiAbort();
}

// Shows main title, title and text on separate lines and leaves out empty ones, so no blank lines
// appear. Positions are per mille; a negative one changes the text but not the bar.
void TfmVeltaraAktualisieren::Info(int64_t position, const QString& text)
{
    QStringList teile;
    for (const QString& t : {fMainTitle, fTitle, text})
        if (!t.isEmpty())
            teile << t;
    lbSichernInfo->setText(teile.join(u'\n'));
    // The limit is applied in 64 bits before the narrowing to int: 1200 becomes 1000, and a huge
    // value can't wrap round.
    if (position >= 0 && pbUpdate->isVisible())
        pbUpdate->setValue(int(std::clamp<int64_t>(position, 0, 1000)));
    pruefenBeiAbort();
}

// Used by the wizard and by InstallationVon, and reads its options from the controls, so these
// must be set before. Mode 0 downloads first; the modes with a local source take the package their
// check left in fQuellPaket. Errors leave as exceptions.
void TfmVeltaraAktualisieren::installationStarten()
{
    const int m = Modus();
    TUpdateLaufOptionen opt;
    opt.datenPruefen = cbDatenpruefen->isChecked();
    opt.sichern = cbSichern->isChecked();
    opt.sicherungsOrdner = absolut(edSicherungspfad->text(), true);
    opt.alleMandantenOeffnen = cbAlleMandantenOeffnen->isChecked();
    if (m == 0) {
        QString ziel;
        herunterladen(ziel);
        opt.paket = ziel;
    } else {
        opt.paket = fQuellPaket;
    }
    if (opt.paket.isEmpty())
        throw EValidationViolation(QStringLiteral("Es ist kein geprüftes Aktualisierungspaket gewählt."));
    // Has to follow the download, which sets fNeueVersion from the package it fetched.
    opt.neueVersion = fNeueVersion;
    TUpdateLauf lauf(fEingaben, opt);
    fAbortErlaubt = true;
    if (lauf.Durchfuehren([this](const QString& t) { lbSichernInfo->setText(zeilen(t)); })) {
        // Tells the guard in nbOkClick that the update is under way, so it doesn't enable the
        // buttons again while the dialog closes with mrOk.
        fWarten = true;
        SetModalResult(mrOk);
    }
}

// The button has several meanings, told apart by state: on the news page it closes with mrAbort,
// after a finished download with mrCancel, and on the summary it starts the work.
void TfmVeltaraAktualisieren::nbOkClick()
{
    if (fErgebnisModus) {
        SetModalResult(mrAbort);
        return;
    }
    if (!fGeladen.isEmpty()) {
        SetModalResult(mrCancel);
        return;
    }
    if (pcAktualisieren->currentWidget() != tsZusammenfassung) {
        SetModalResult(mrOk);
        return;
    }
    // The focus moves before nbOk is disabled, so the keyboard is on the one button that is still
    // of use during the run.
    nbCancel->setFocus();
    pnTitle->setText(OhneKuerzel(nbOk->text()));
    fWarteVorher = SetWaitIndicator(this);
    nbOk->setEnabled(false);
    nbBack->setEnabled(false);
    fLaeuft = true;
    // Unlike fLaeuft this is not reset at the end, so a later click on Abbrechen knows that there
    // may be something to clean up.
    fLaufVersucht = true;
    fAborted = false;
    // Runs on every way out, including the early return after a download. As it stands outside the
    // try block, an error is shown first and the buttons come back after that. They stay as they
    // are if the update has started or a package was downloaded.
    const auto ende = qScopeGuard([this] {
        SetWaitIndicator(fWarteVorher);
        fWarteVorher = nullptr;
        fLaeuft = false;
        fAbortErlaubt = false;
        Stop();
        if (!fWarten && fGeladen.isEmpty()) {
            nbOk->setEnabled(true);
            nbBack->setEnabled(true);
        }
    });
    try {
        if (Modus() == 1) {
            fAbortErlaubt = true;
            QString ziel;
            herunterladen(ziel);
            // Marks the download as done: the next click on nbOk, now labelled Schließen, only
            // closes the dialog instead of downloading again.
            fGeladen = ziel;
            nbCancel->setEnabled(false);
            nbOk->setText(QStringLiteral("Schließen"));
            nbOk->setEnabled(true);
            return;
        }
        installationStarten();
    } catch (EAbort&) {
        // cancelled or answered No: the wizard stays open for another try
    } catch (std::exception& e) {
        Application().ShowException(e);
    }
}

// On the news page this button prints. During a run it only leaves a mark for pruefenBeiAbort and
// keeps the dialog open; otherwise it closes the wizard, cleaning up first if a run was tried.
void TfmVeltaraAktualisieren::nbCancelClick()
{
    if (fErgebnisModus) {
        drucken();
        return;
    }
    fAborted = true;
    if (fLaeuft)
        return;
    // A run that failed after it entered the maintenance mode leaves it here.
    if (fLaufVersucht)
        UpdateErgebnisAufraeumen(fEingaben);
    SetModalResult(mrCancel);
}

// Installs from a given folder without paging, by setting the same controls the user would. The
// mode must be the folder mode, since installationStarten asks Modus() whether to download. A
// folder that fails its check raises the message the page would have shown; no exception is caught
// here.
bool TfmVeltaraAktualisieren::InstallationVon(const QString& ordner)
{
    rbOrdner->setChecked(true);
    edQuellpfad->setText(ordner);
    if (!QuellordnerPruefen(ordner))
        throw EValidationViolation(lbInfo->text());
    // This way runs without backup, conversion of the client data and data check. The boxes are
    // cleared before the summary is shown, which reads them.
    cbSichern->setChecked(false);
    cbAlleMandantenOeffnen->setChecked(false);
    cbDatenpruefen->setChecked(false);
    SeiteZeigen(tsZusammenfassung);
    fWarteVorher = SetWaitIndicator(this);
    const auto ende = qScopeGuard([this] {
        SetWaitIndicator(fWarteVorher);
        fWarteVorher = nullptr;
    });
    installationStarten();
    return true;
}

// Turns the form into the news page after an update. The flag is set first, because it changes
// what both buttons do and keeps FormShow from returning to the start page.
void TfmVeltaraAktualisieren::Ergebnis(bool autoClose)
{
    fErgebnisModus = true;
    UpdateErgebnisAufraeumen(fEingaben);
    gxNeues->setTitle(QStringLiteral("Neuerungen"));
    SeiteZeigen(tsNeuerungen);
    nbCancel->setText(QStringLiteral("Drucken"));
    nbOk->setText(QStringLiteral("Schließen"));
    // Needed after SeiteZeigen, which through knoepfeSetzen disables nbOk on every page but the
    // summary.
    nbOk->setEnabled(true);
    // The parts are joined without adding a separator, so base folder and subfolder must bring
    // theirs. Backslashes in the subfolder are converted for the local file system.
    const QString neues = fEingaben.basisOrdner + QString(VeltaraConst::ProductDocSubDir()).replace(u'\\', u'/') + QStringLiteral("Neues.htm");
    if (QFileInfo::exists(neues))
        htmlNeues->setSource(QUrl::fromLocalFile(neues));
    else
        htmlNeues->setPlainText(QStringLiteral("%1 wurde auf die Version %2 aktualisiert.")
                                    .arg(VeltaraConst::ProductName(), FormatInfoLong(fEingaben.aktuelleVersion)));
    // The cleanup above has been done by now, so an automatic close only skips showing the dialog.
    if (autoClose)
        return;
    ShowModal();
}

// Prints what the news page shows, be it the HTML file or the plain substitute text; nothing is
// printed if the print dialog is cancelled.
void TfmVeltaraAktualisieren::drucken()
{
    QPrinter printer;
    if (!UiServices().PrintDialog(&printer, this))
        return;
    htmlNeues->document()->print(&printer);
}
