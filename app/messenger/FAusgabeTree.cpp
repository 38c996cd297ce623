/*
 * Shows and edits the mass-sending settings of one side, customers or vendors: a tree of settings
 * with an editor frame beside it, and a list of recipients with their own deviating settings. Both
 * pages work on objects held by the manager FMgr; the rows carry raw pointers to them in
 * Qt::UserRole. DoLoad builds the settings tree, the recipients are read at the first visit to
 * their page, and DoSave writes both. Edits in the frame reach their node through
 * zurueckschreiben, which therefore runs before a node change, a save and the check for changes.
 * SetFuerKunden and SetFuerKonto have to come before the load, because columns, state key, lists
 * and filters depend on them.
 */
#include "app/messenger/FAusgabeTree.h"

#include "datamodel/services/PropCollector.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FMahnungText.h"
#include "app/messenger/FAusgabe.h"
#include "app/messenger/FMassMessenger.h"
#include "app/services/DialogKnoepfe.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"

#include "base/controls/KopfSortierung.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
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
    // Each node goes to f before its own successors do, and the root itself is not passed. Since f
    // runs in the middle of the loop, it must not add or remove successors.
    for (const auto& n : k->Nachfolger()) {
        f(n.get());
        alleKnoten(n.get(), f);
    }
}

// The values are the column indexes of lvEmpfaenger, so their order has to match the header labels
// in the constructor and the table arten in kopfGeklickt. esFormular, for instance, is 6: the
// seventh label and the seventh sort option.
enum TEmpfaengerSpalte { esNummer, esEmpfaenger, esEMail, esFax, esDruckmedium, esAusgabemedium, esFormular, esBriefkopf,
               esBrieffuss, esNichtGemahnt, esZahlschein, esArchivbeleg };

// The desktop's icon of a medium.
QIcon druckmediumSymbol(TDruckmedium art, TDruckdateiformat format)
{
    // The file format matters for dmDatei alone. A value without a case of its own gets the
    // printer icon, and a theme that lacks the name yields an empty icon rather than an error.
    switch (art) {
    case dmFax: return QIcon::fromTheme(QStringLiteral("printer-network"));
    case dmEMail: return QIcon::fromTheme(QStringLiteral("mail-message"));
    case dmDatei: return QIcon::fromTheme(format == dfPDF ? QStringLiteral("application-pdf") : QStringLiteral("text-x-generic"));
    default: return QIcon::fromTheme(QStringLiteral("document-print"));
    }
}

// A recipient's row, in the order of the manager's sort texts.
class TEmpfaengerZeile : public QTreeWidgetItem {
public:
    // Handing the list to the base class appends the row at once. The pointer is stored twice: as
    // a member for the comparison, and in Qt::UserRole, where empfaenger() reads it back from a
    // plain QTreeWidgetItem.
    TEmpfaengerZeile(QTreeWidget* liste, TMMAusgabeMgr& mgr, TMMAusgabeEmpfaenger* e) : QTreeWidgetItem(liste), fMgr(mgr), fEmpfaenger(e)
    {
        setData(0, Qt::UserRole, QVariant::fromValue<void*>(e));
    }
    // sortItems calls this for each comparison. The column Qt sorts by is ignored here: the
    // manager compares by its DisplayOption_ListenID and DisplayOption_Sort, so both have to be
    // set before sorting, or the rows come out in the order of the previous options.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* o = dynamic_cast<const TEmpfaengerZeile*>(&other);
        return o ? fMgr.Compare(*fEmpfaenger, *o->fEmpfaenger) < 0 : QTreeWidgetItem::operator<(other);
    }

private:
    TMMAusgabeMgr& fMgr;
    TMMAusgabeEmpfaenger* fEmpfaenger;
};

// A grayed value looks the same as an unchecked one. In the recipient list the green background,
// not this text, tells whether the recipient has a value of its own.
QString ausgabeKreuz(int8_t wert) { return wert == tsChecked ? QStringLiteral("[X]") : QStringLiteral("[  ]"); }

QString ausgabeEmpfaengerText(TMMAusgabeEmpfaenger& e)
{
    // Blank name parts are dropped so that no double spaces arise: "Muster", "" and "GmbH" give
    // "Muster GmbH". For a contact person the company part is cut to 40 characters, which keeps
    // the person's name visible behind it.
    QStringList namen;
    if (TAdresse* a = e.Adresse())
        for (const QString& n : {a->LFirmenname_1(), a->LFirmenname_2(), a->LFirmenname_3()})
            if (!n.trimmed().isEmpty())
                namen << n.trimmed();
    QString text = namen.join(u' ');
    if (TAnsprechpartner* ap = e.Ansprechpartner())
        text = text.left(40) + QStringLiteral(" - ") + (ap->LVorname().trimmed() + u' ' + ap->LNachname().trimmed()).trimmed();
    return text;
}

// Whether the text occurs in the recipient's names, number, street, town or contact data.
bool ausgabeTextPasst(TMMAusgabeEmpfaenger& e, const QString& text)
{
    // Without a search text each recipient fits, so the filter can call this unconditionally.
    if (text.isEmpty())
        return true;
    auto hat = [&](const QString& feld) { return feld.contains(text, Qt::CaseInsensitive); };
    if (TAdresse* a = e.Adresse())
        for (const QString& f : {a->LFirmenname_1(), a->LFirmenname_2(), a->LFirmenname_3(), a->LNummer(), a->LStrasse(), a->LOrt()})
            if (hat(f))
                return true;
    // A contact person is searched by its own mail and fax, an address by those of the recipient.
    // The fields of the address record above are tried for both kinds, so a town finds the address
    // and its contact persons alike.
    if (TAnsprechpartner* ap = e.Ansprechpartner()) {
        for (const QString& f : {ap->LVorname(), ap->LNachname(), ap->LE_Mail(), ap->LFax()})
            if (hat(f))
                return true;
    } else if (hat(e.Fax()) || hat(e.EMail())) {
        return true;
    }
    if (e.Kunde() && hat(e.Kunde()->LKtonr()))
        return true;
    // The last chance for a match; a recipient without a vendor account ends here as not found.
    return e.Lieferant() && hat(e.Lieferant()->LKtonr());
}

} // namespace

// Builds the pages and connects the signals but reads no data. The boxes that depend on the
// database are filled in DoLoad and formulareLaden, and the recipient rows come in
// empfaengerSeite.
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
    auto* seiteEmpfaenger = new QWidget(pcSeiten);
    auto* empf = new QVBoxLayout(seiteEmpfaenger);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Einstellungen für:"), seiteEmpfaenger));
    cbListe = new QComboBox(seiteEmpfaenger);
    cbListe->setObjectName(QStringLiteral("cbListe"));
    kopf->addWidget(cbListe, 1);
    empf->addLayout(kopf);
    pnFilter = new QWidget(seiteEmpfaenger);
    pnFilter->setObjectName(QStringLiteral("pnFilter"));
    auto* filterRahmen = new QVBoxLayout(pnFilter);
    filterRahmen->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QHBoxLayout;
    cbAdresse = new QCheckBox(QStringLiteral("Adresse"), seiteEmpfaenger);
    cbAdresse->setObjectName(QStringLiteral("cbAdresse"));
    cbAdresse->setChecked(true);
    cbAnsprechpartner = new QCheckBox(QStringLiteral("Ansprechpartner"), seiteEmpfaenger);
    cbAnsprechpartner->setObjectName(QStringLiteral("cbAnsprechpartner"));
    filter->addWidget(cbAdresse);
    filter->addWidget(cbAnsprechpartner);
    auto* lbText = new QLabel(QStringLiteral("Textteil:"), seiteEmpfaenger);
    edTextteil = new QLineEdit(seiteEmpfaenger);
    edTextteil->setObjectName(QStringLiteral("edTextteil"));
    lbText->setBuddy(edTextteil);
    lbLampe = new QLabel(seiteEmpfaenger);
    lbLampe->setObjectName(QStringLiteral("lbLampe"));
    lbLampe->setFixedSize(12, 12);
    filter->addWidget(lbText);
    filter->addWidget(edTextteil, 1);
    filter->addWidget(lbLampe);
    filterRahmen->addLayout(filter);
    auto* filter2 = new QHBoxLayout;
    cbGeloescht = new QCheckBox(QStringLiteral("gelöschte anzeigen"), seiteEmpfaenger);
    cbGeloescht->setObjectName(QStringLiteral("cbGeloescht"));
    // The third state stands for "show deleted and others together"; zeigen() evaluates it. The
    // box starts unchecked, so deleted accounts are hidden at first.
    cbGeloescht->setTristate(true);
    filter2->addWidget(cbGeloescht);
    auto* lbAbteilung = new QLabel(QStringLiteral("Abteilung:"), seiteEmpfaenger);
    edAbteilung = new QLineEdit(seiteEmpfaenger);
    edAbteilung->setObjectName(QStringLiteral("edAbteilung"));
    lbAbteilung->setBuddy(edAbteilung);
    filter2->addWidget(lbAbteilung);
    filter2->addWidget(edAbteilung);
    // Builds a filter pair: a check box that switches the filter on and a choice beside it. The
    // order of the two entries is a rule: zeigen() takes index 0 as "with" and index 1 as
    // "without". The signals are connected after the entries are added, so filling the box does
    // not start a filter run. The lambda captures box by copy and thus keeps the pointer, not the
    // reference to the parameter.
    auto wahl = [&](const QString& text, const char* name, QComboBox*& box) {
        auto* cb = new QCheckBox(text, seiteEmpfaenger);
        cb->setObjectName(QLatin1String(name));
        box = new QComboBox(seiteEmpfaenger);
        box->setObjectName(QLatin1String(name) + QStringLiteral("Wahl"));
        box->addItems({QStringLiteral("nur mit"), QStringLiteral("nur ohne")});
        box->hide();
        filter2->addWidget(cb);
        filter2->addWidget(box);
        // Checked, the box shows its choice and its caption ends in a colon.
        connect(cb, &QCheckBox::toggled, this, [this, cb, box, text](bool an) {
            cb->setText(an ? text + u':' : text);
            box->setVisible(an);
            filtern();
        });
        connect(box, &QComboBox::currentIndexChanged, this, [this] { filtern(); });
        return cb;
    };
    cbEMailFilter = wahl(QStringLiteral("E-Mail"), "cbEMailFilter", cbEMailWahl);
    cbFaxFilter = wahl(QStringLiteral("Fax"), "cbFaxFilter", cbFaxWahl);
    auto* lbMediumFilter = new QLabel(QStringLiteral("Ausgabe&medium:"), seiteEmpfaenger);
    cbMediumFilter = new QComboBox(seiteEmpfaenger);
    cbMediumFilter->setObjectName(QStringLiteral("cbMediumFilter"));
    lbMediumFilter->setBuddy(cbMediumFilter);
    filter2->addWidget(lbMediumFilter);
    filter2->addWidget(cbMediumFilter);
    filter2->addStretch();
    filterRahmen->addLayout(filter2);
    empf->addWidget(pnFilter);
    connect(cbGeloescht, &QCheckBox::clicked, this, [this] { filtern(); });
    connect(edAbteilung, &QLineEdit::textEdited, this, [this] { filtern(); });
    // clear() and the first addItem() in DoLoad change the current index too. The flag keeps those
    // changes from filtering while the boxes are only half filled.
    connect(cbMediumFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!fAntirekurs)
            filtern();
    });
    auto* zaehler = new QHBoxLayout;
    // Appends a caption with a counter and returns the counter label, whose text filtern and
    // auswahlGeaendert replace later.
    auto zahl = [&](const QString& text, const char* name) {
        zaehler->addWidget(new QLabel(text, seiteEmpfaenger));
        auto* l = new QLabel(QStringLiteral("0"), seiteEmpfaenger);
        l->setObjectName(QLatin1String(name));
        zaehler->addWidget(l);
        return l;
    };
    lbAdressenAngezeigt = zahl(QStringLiteral("Adressen angezeigt:"), "lbAdressenAngezeigt");
    lbAnsprechpartnerAngezeigt = zahl(QStringLiteral("Ansprechpartner angezeigt:"), "lbAnsprechpartnerAngezeigt");
    lbAusgewaehlt = zahl(QStringLiteral("ausgewählt:"), "lbAusgewaehlt");
    zaehler->addStretch();
    empf->addLayout(zaehler);
    lvEmpfaenger = new QTreeWidget(seiteEmpfaenger);
    lvEmpfaenger->setObjectName(QStringLiteral("lvEmpfaenger"));
    lvEmpfaenger->setRootIsDecorated(false);
    lvEmpfaenger->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvEmpfaenger->setHeaderLabels({QStringLiteral("Nummer"), QStringLiteral("Empfänger"), QStringLiteral("E-Mail"), QStringLiteral("Fax"),
                                   QStringLiteral("Druckmedium"), QStringLiteral("Ausgabemedium"), QStringLiteral("Formular"), QStringLiteral("Briefkopf"),
                                   QStringLiteral("-fuß"), QStringLiteral("nicht gemahnte OP"), QStringLiteral("Zahlschein"),
                                   QStringLiteral("Archivbeleg")});
    for (auto [spalte, breite] : {std::pair{esNummer, 100}, {esEmpfaenger, 280}, {esEMail, 100}, {esFax, 100}, {esBriefkopf, 35}, {esBrieffuss, 35}})
        lvEmpfaenger->header()->resizeSection(spalte, breite);
    empf->addWidget(lvEmpfaenger, 1);
    auto* panel = new QHBoxLayout;
    auto* lbMedium = new QLabel(QStringLiteral("Ausgabe&medium:"), seiteEmpfaenger);
    cbAusgabemedium = new QComboBox(seiteEmpfaenger);
    cbAusgabemedium->setObjectName(QStringLiteral("cbAusgabemedium"));
    lbMedium->setBuddy(cbAusgabemedium);
    panel->addWidget(lbMedium);
    panel->addWidget(cbAusgabemedium, 1);
    auto* lbFormular = new QLabel(QStringLiteral("&Formular:"), seiteEmpfaenger);
    cbFormular = new QComboBox(seiteEmpfaenger);
    cbFormular->setObjectName(QStringLiteral("cbFormular"));
    lbFormular->setBuddy(cbFormular);
    panel->addWidget(lbFormular);
    panel->addWidget(cbFormular, 1);
    cbAnsprechpartnerAktiv = new QCheckBox(QStringLiteral("Ausgabe an Ansprechpartner anstelle Adresse"), seiteEmpfaenger);
    cbAnsprechpartnerAktiv->setObjectName(QStringLiteral("cbAnsprechpartnerAktiv"));
    cbAnsprechpartnerAktiv->setEnabled(false);
    panel->addWidget(cbAnsprechpartnerAktiv);
    // activated comes from a choice of the user, not from setCurrentIndex. gemeinsamZeigen can
    // therefore show the selection's form without writing it back into the selected recipients;
    // the box for the medium is connected the same way for the same reason.
    connect(cbFormular, &QComboBox::activated, this, [this] {
        TApplication::Instance().Guard(this, [this] { formularGewaehlt(); });
    });
    connect(cbAnsprechpartnerAktiv, &QCheckBox::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] { ansprechpartnerAktivGeklickt(); });
    });
    nbDetails = new QPushButton(QStringLiteral("Details"), seiteEmpfaenger);
    nbDetails->setObjectName(QStringLiteral("nbDetails"));
    nbDetails->setEnabled(false);
    panel->addWidget(nbDetails);
    empf->addLayout(panel);
    // This page has to stay the second tab, because DoLoad fetches it as widget(1) for the window
    // of one account.
    pcSeiten->addTab(seiteEmpfaenger, QStringLiteral("Empfänger"));
    tmFilter = new QTimer(this);
    tmFilter->setInterval(200);
    // The signal also comes when code changes the page. DoLoad relies on that for the window of
    // one account: its setCurrentWidget starts the reading of the recipients.
    connect(pcSeiten, &QTabWidget::currentChanged, this, [this, seiteEmpfaenger](int) {
        if (pcSeiten->currentWidget() == seiteEmpfaenger)
            TApplication::Instance().Guard(this, [this] { empfaengerSeite(); });
    });
    // The forms belong to the chosen list, so they are reloaded before filtering; filtern ends by
    // looking up the selection's form in that box.
    connect(cbListe, &QComboBox::currentIndexChanged, this, [this] {
        if (!fAntirekurs)
            TApplication::Instance().Guard(this, [this] {
                formulareLaden();
                filtern();
            });
    });
    // "Adresse" and "Ansprechpartner" cannot both be off: unchecking one checks the other.
    connect(cbAdresse, &QCheckBox::clicked, this, [this] {
        if (!cbAdresse->isChecked() && !cbAnsprechpartner->isChecked())
            cbAnsprechpartner->setChecked(true);
        filtern();
    });
    connect(cbAnsprechpartner, &QCheckBox::clicked, this, [this] {
        if (!cbAdresse->isChecked() && !cbAnsprechpartner->isChecked())
            cbAdresse->setChecked(true);
        filtern();
    });
    // Typing filters once, half a second after the last key, not per key.
    connect(edTextteil, &QLineEdit::textEdited, this, [this] {
        // Red means that the list does not match the typed text yet. filtern sets the lamp to
        // green, or to grey when the text is empty.
        lbLampe->setStyleSheet(QStringLiteral("background: red"));
        fVollTextNextUpdate = UiServices().Now().toMSecsSinceEpoch() + 500;
        tmFilter->start();
    });
    // The timer ticks every 200 ms and is restarted by each key. With the last key at 0 ms the
    // limit is 500: the ticks at 200 and 400 return, and the one at 600 stops the timer and
    // filters.
    connect(tmFilter, &QTimer::timeout, this, [this] {
        if (UiServices().Now().toMSecsSinceEpoch() < fVollTextNextUpdate)
            return;
        tmFilter->stop();
        filtern();
    });
    connect(lvEmpfaenger, &QTreeWidget::itemSelectionChanged, this, [this] { auswahlGeaendert(); });
    lvEmpfaenger->header()->setSectionsClickable(true);
    connect(lvEmpfaenger->header(), &QHeaderView::sectionClicked, this, [this](int spalte) { kopfGeklickt(spalte); });
    connect(cbAusgabemedium, &QComboBox::activated, this, [this] {
        TApplication::Instance().Guard(this, [this] { mediumGewaehlt(); });
    });
    connect(nbDetails, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { details(); }); });
    connect(lvEmpfaenger, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { TApplication::Instance().Guard(this, [this] { adresseOeffnen(); }); });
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
    // The keys of OK and cancel are the entries of the window's pop-up menu.
    pmMenu = new QMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    miOk = k.miOk;
    miOk->setText(QStringLiteral("&OK"));
    miSchliessen = k.miCancel;
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setText(QStringLiteral("&Schließen"));
    pmMenu->addAction(miOk);
    pmMenu->addAction(miSchliessen);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmMenu->popup(mapToGlobal(p)); });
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
    // Before DoLoad has read the state, the list still has its starting widths, and saving those
    // would replace the user's stored ones.
    if (fZustandGelesen)
        SpaltenbreitenSpeichern(FormState(), lvEmpfaenger);
    // The tree's items point into the manager's nodes: emptied before they go.
    tvAusgabe->clear();
}

// Customers and vendors keep separate window states. The side is inserted after the fixed name and
// a suffix of the form's name is kept: "fmAusgabeTree_1" becomes "fmAusgabeTree~KU_1" for
// customers and "fmAusgabeTree~LI_1" for vendors. A name that does not begin with the fixed part
// is appended whole.
QString TfmAusgabeTree::GetFormStateKey()
{
    const QString name = QStringLiteral("fmAusgabeTree");
    QString rest = GetName();
    if (rest.startsWith(name))
        rest = rest.mid(name.size());
    return name + (FFuerKunden ? QStringLiteral("~KU") : QStringLiteral("~LI")) + rest;
}

// Has to be called before the form loads: DoLoad reads the side for its columns, its lists and the
// state key, and a later call would change the caption and the key but not the rows already built.
void TfmAusgabeTree::SetFuerKunden(bool kunden)
{
    FFuerKunden = kunden;
    SetCaption(titel());
}

// The window keeps a copy of its own, so it does not depend on the caller's object. Null stands
// for the window of all accounts; a copy switches DoLoad, DoSave and adresseOeffnen to the
// one-account behaviour.
void TfmAusgabeTree::SetFuerKonto(const TBaseKonto* konto)
{
    FFuerKonto.reset(konto ? static_cast<TBaseKonto*>(const_cast<TBaseKonto*>(konto)->CreateCopy()) : nullptr);
}

QString TfmAusgabeTree::titel() const
{
    return FFuerKunden ? QStringLiteral("Massenversand-Einstellungen Kunden") : QStringLiteral("Massenversand-Einstellungen Lieferanten");
}

// Returns null for no item, which knotenGewaehlt takes as "nothing chosen". The cast is valid
// because DoLoad stores a TMMAusgabe pointer in the same role.
TMMAusgabe* TfmAusgabeTree::knoten(QTreeWidgetItem* item) const
{
    return item ? static_cast<TMMAusgabe*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TfmAusgabeTree::DoLoad()
{
    SetCaption(titel());
    // A vendor gets no payment slip and no archive documents.
    lvEmpfaenger->setColumnHidden(esZahlschein, !FFuerKunden);
    lvEmpfaenger->setColumnHidden(esArchivbeleg, !FFuerKunden);
    // The side is known now: the state of its window.
    InitFormState();
    SpaltenbreitenLesen(FormState(), lvEmpfaenger);
    fZustandGelesen = true;
    {
        // The wait display lasts as long as this block and thus covers both the reading and the
        // first save.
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
    // A lambda cannot call itself by name, hence the std::function. An item without a parent is a
    // list setting, deeper ones are its successors. A node without a record is skipped together
    // with everything below it.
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
            // The list asked for by the caller is looked up among the top-level items alone; 0
            // means that no list was asked for.
            if (!parent && fFocusListenID != 0 && a->fListen_ID == fFocusListenID)
                fokus = item;
            fuellen(n.get(), item);
        }
    };
    fuellen(FMgr.Root(), nullptr);
    cbBriefkopfLinks->setChecked(MandantDivEinstellung2 && MandantDivEinstellung2->LBriefkopfLinksDrucken());
    // From here to the reset the boxes change their current index several times. Without the flag
    // each change would run the filter and reload the forms.
    fAntirekurs = true;
    cbListe->clear();
    // Takes the same top-level settings as the tree but not their successors. The list ID goes
    // into the item data, from which gewaehlteListe() reads it.
    for (const auto& n : FMgr.Root()->Nachfolger())
        if (TAusgabe* a = n->Rec(); a && TMMAusgabeMgr::KundenListenIDs().Has(a->fListen_ID) == FFuerKunden)
            cbListe->addItem(a->LBezeichnung(), int(a->fListen_ID));
    cbAusgabemedium->clear();
    // ID 0 is the blank choice: the recipient has no medium of its own. auswahlGeaendert uses the
    // same 0 for a recipient without a setting, so this entry is shown then.
    cbAusgabemedium->addItem(QString(), 0);
    cbMediumFilter->clear();
    cbMediumFilter->addItem(QString(), -1);
    {
        TBaseAusgabemedium m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            // The two boxes carry different keys for the same medium: this one the record ID,
            // which is what LiesID needs in mediumGewaehlt, the filter box the code, which
            // zeigen() compares with fAusgabemedium_Code.
            cbAusgabemedium->addItem(QStringLiteral("%1 %2").arg(m.fCode).arg(m.LBezeichnung()), m.fID);
            cbMediumFilter->addItem(QString::number(m.fCode), m.fCode);
        }
    }
    fAntirekurs = false;
    FMgr.DisplayOption_KundenAnzeigen = FFuerKunden;
    // The frame shows only once a setting is chosen.
    tvAusgabe->setCurrentItem(fokus);
    if (!fokus)
        knotenGewaehlt(nullptr);
    // The profile belongs to the window of all accounts. In the window of one account the box for
    // contact persons is set by the program, and DoSave skips the profile so that this setting
    // does not become the user's.
    if (!FFuerKonto) {
        filterProfil().Load();
        fFilterProfilGeladen = true;
    }
    if (FFuerKonto) {
        // One account: its recipients with their contact persons, nothing of the list settings.
        pnFilter->hide();
        cbAnsprechpartner->setChecked(true);
        // The page is made current before the other tabs are hidden, so no hidden page is left as
        // the current one. Changing to it also loads the recipients, by which time the box for
        // contact persons is already checked.
        QWidget* empfaenger = pcSeiten->widget(1);
        pcSeiten->setCurrentWidget(empfaenger);
        for (int i = pcSeiten->count() - 1; i >= 0; --i)
            pcSeiten->setTabVisible(i, pcSeiten->widget(i) == empfaenger);
    }
}

// Takes the controls into the shown node, if there is one. fBasis holds the values as last taken
// over; when the frame still equals it, neither the node nor fGeaendert is touched. After a change
// fBasis moves along, so a second call in a row finds nothing to do.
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
    // The record passes through the controls once before the comparison copy is taken. What the
    // controls alter merely by showing and reading a value is then in fBasis already, and looking
    // at a node does not count as a change.
    frmAusgabeDetail->SetFormAusgabe(*FAktuelleAusgabe->Rec());
    frmAusgabeDetail->Refresh();
    frmAusgabeDetail->Restore();
    fBasis = std::make_unique<TAusgabe>();
    frmAusgabeDetail->GetFormAusgabe()->AssignTo(fBasis.get());
    frmAusgabeDetail->show();
    // isVisibleTo asks whether the printer panel would be visible if the frame were. The answer is
    // therefore right even while the page itself is not on the screen, where isVisible would say
    // false.
    frmAusgabeDetail->nbTexte->setVisible(!frmAusgabeDetail->pnDrucker->isVisibleTo(frmAusgabeDetail));
}

// Opens the texts that belong to the list of the shown setting. Most lists map to one text number;
// list 111 goes through a command registered with the main window, and 121 to 123 share a dialog
// with several groups of texts. A list without a case does nothing.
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
        // If no command is registered under this name, value() returns an empty function and the
        // button has no effect. The cast passes null when the main form is of another class.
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

// Needs no object: the buttons of TfmRechnungstexteD call it without a settings window at hand.
void TfmAusgabeTree::ShowMassenversandTexte(int textNummer) { MahnungTexteZeigen(textNummer); }

// The click does not set fGeaendert, so it causes no question on cancel, and cancelling the window
// does not take the option back.
void TfmAusgabeTree::briefkopfLinksGeklickt()
{
    // The general option is the client's: written at once, in a transaction of its own.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    einst->SBriefkopfLinksDrucken(cbBriefkopfLinks->isChecked());
    RunInTransaction([&] { einst->GetPB()->Update(); });
    // The copy in memory follows after the write. If an exception leaves the transaction, this
    // line is not reached and the copy keeps the old value.
    if (MandantDivEinstellung2)
        MandantDivEinstellung2->SBriefkopfLinksDrucken(cbBriefkopfLinks->isChecked());
}

// More than a query: it first takes the open frame into its node, since an edit still standing in
// the controls would otherwise be missed. The recipients are asked one by one and the first
// changed one decides.
bool TfmAusgabeTree::geaendert()
{
    zurueckschreiben();
    if (fGeaendert)
        return true;
    for (int i = 0; i < FMgr.Empfaenger().Count(); ++i)
        if (FMgr.Empfaenger().Item(i)->HasChanged())
            return true;
    return false;
}

// Also called by DoLoad, before any node is shown and, at the first load, before the recipients
// and the profile have been read. The two flags keep that call to the settings tree.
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
            // An ID of 0 marks a setting that exists in memory alone, and a failed read means that
            // its row is gone. Both are inserted; otherwise the values are copied onto the row
            // just read, and that row is updated.
            if (a->fID == 0 || zeile.GetPB()->status() != 0) {
                a->GetPB()->Insert();
                return;
            }
            a->AssignTo(&zeile);
            zeile.GetPB()->Update();
        });
    });
    // If the page of the recipients was never opened, there is nothing of them to write.
    if (fEmpfaengerGeladen)
        FMgr.SaveEmpfaenger();
    // Only once read: the first save of the load must not replace the stored state.
    if (fFilterProfilGeladen && !FFuerKonto)
        filterProfil().Save();
    // Reset at the very end, so an exception on the way leaves the changes marked as unsaved.
    fGeaendert = false;
}

// Built anew for each load or save from a pair of functions that read and set the box. The box for
// contact persons is the one filter kept; the other filters start from their defaults in each
// window.
TPropCollector TfmAusgabeTree::filterProfil()
{
    TPropCollector p(QStringLiteral("MassMessangerAusgabe"), false);
    p.Add(QStringLiteral("cbAnsprechpartner"), [this] { return QString::number(int(cbAnsprechpartner->checkState())); },
          [this](const QString& v) {
              // A stored text counts only if it is a number from 0 to 2, the range of
              // Qt::CheckState: "2" checks the box, while "7" or "x" leaves it as it is. Setting
              // the state emits no clicked, so the rule that one box stays checked has to be
              // applied here once more.
              bool ok = false;
              const int zustand = v.toInt(&ok);
              if (ok && zustand >= Qt::Unchecked && zustand <= Qt::Checked)
                  cbAnsprechpartner->setCheckState(Qt::CheckState(zustand));
              // One of the two boxes stays checked.
              if (!cbAdresse->isChecked() && !cbAnsprechpartner->isChecked())
                  cbAdresse->setChecked(true);
          });
    return p;
}

void TfmAusgabeTree::DoOk()
{
    // Moving the focus makes a line edit that was being edited finish its input, before the save
    // reads the controls.
    nbOk->setFocus();
    TFormBaseDetail::DoOk();
}

// With unsaved changes the answer decides: yes goes the way of OK, no falls through to closing,
// and anything else leaves the window open with its changes intact.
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

// The ID of the list in cbListe. With an empty box currentData is invalid and the result is 0.
int16_t TfmAusgabeTree::gewaehlteListe() const { return int16_t(cbListe->currentData().toInt()); }

TMMAusgabeEmpfaenger* TfmAusgabeTree::empfaenger(QTreeWidgetItem* item) const
{
    return item ? static_cast<TMMAusgabeEmpfaenger*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Runs at each visit to the page. Reading and sorting happen the first time alone; the list
// choice, the forms and the filter are renewed each time, because the settings on the other page
// may have changed.
void TfmAusgabeTree::empfaengerSeite()
{
    if (!fEmpfaengerGeladen) {
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("Lesen aus Datenbank.."));
        FMgr.LoadEmpfaenger(FFuerKonto ? int32_t(FFuerKonto->fAdresse_ID) : 0);
        for (int i = 0; i < FMgr.Empfaenger().Count(); ++i) {
            TMMAusgabeEmpfaenger* e = FMgr.Empfaenger().Item(i);
            // Only the addressees of this window: customers or vendors.
            if (!(FFuerKunden ? e->Kunde() != nullptr : e->Lieferant() != nullptr))
                continue;
            // Only the number is set here. The remaining cells need the effective setting and are
            // filled by filtern for the rows that are shown, which spares the work for hidden
            // ones.
            auto* item = new TEmpfaengerZeile(lvEmpfaenger, FMgr, e);
            item->setText(esNummer, e->Disp_Nummer());
        }
        WaitIndicator().Info(-1, QStringLiteral("Sortieren.."));
        // By number, a contact person right after its address.
        FMgr.DisplayOption_ListenID = gewaehlteListe();
        // Both options have to be set before sortItems, since the rows compare through the manager
        // and not by their cell text.
        FMgr.DisplayOption_Sort = mmaNummer;
        lvEmpfaenger->sortItems(esNummer, Qt::AscendingOrder);
        WaitIndicator().Info(-1, QStringLiteral("Anzeigen.."));
        fEmpfaengerGeladen = true;
    }
    // The effective settings build on the defaults of the lists. Defaults cached at an earlier
    // visit would hide changes made to the tree since then.
    FMgr.ClearDefaultAusgabeCache();
    // The list choice follows the setting shown on the "Ausgabe" page.
    if (FAktuelleAusgabe && FAktuelleAusgabe->Rec())
        if (const int i = cbListe->findData(int(FAktuelleAusgabe->Rec()->fListen_ID)); i >= 0) {
            // The forms and the filter are renewed right below; without the flag the new index
            // would trigger the same work a second time.
            fAntirekurs = true;
            cbListe->setCurrentIndex(i);
            fAntirekurs = false;
        }
    formulareLaden();
    filtern();
    // Makes the first visible row current and so selects it, which fills the boxes below the list.
    // If the filter hides all rows, nothing is selected.
    for (int i = 0; i < lvEmpfaenger->topLevelItemCount(); ++i)
        if (!lvEmpfaenger->topLevelItem(i)->isHidden()) {
            lvEmpfaenger->setCurrentItem(lvEmpfaenger->topLevelItem(i));
            break;
        }
}

// Two settings feed a row: eigene is what the recipient itself has for the list and may be null,
// wirksam is the result that applies to it. The texts come from wirksam and the green marks from
// eigene, so an inherited value appears without colour.
void TfmAusgabeTree::zeileFuellen(QTreeWidgetItem* item)
{
    TMMAusgabeEmpfaenger* e = empfaenger(item);
    if (!e)
        return;
    const int16_t liste = gewaehlteListe();
    TAusgabe* eigene = e->GetAusgabe(liste);
    TAusgabe* wirksam = e->GetResultAusgabe(liste, true, e->GetBevorzugtesDruckmedium());
    item->setText(esNummer, e->Disp_Nummer());
    item->setText(esEmpfaenger, ausgabeEmpfaengerText(*e));
    item->setText(esEMail, e->EMail());
    item->setText(esFax, e->Fax());
    // With the medium "Fax" an address without a setting of its own, one of whose contact persons
    // is active, reads "kein Fax, Ausgabe erfolgt an Ansprechpartner". A contact person without a
    // setting for the list reads "kein Fax".
    QString medium = wirksam ? AusgabemediumText(wirksam->fAusgabemedium_ID, false) : QString();
    if (!e->Ansprechpartner() && !eigene && e->AnprechpartnerEinerIstAktiv(liste))
        medium = QStringLiteral("kein %1, Ausgabe erfolgt an Ansprechpartner").arg(medium);
    else if (e->Ansprechpartner() && !e->HasAusgabe(liste))
        medium = QStringLiteral("kein %1").arg(medium);
    item->setText(esAusgabemedium, medium);
    // The effective medium as an icon, its name as the tip; none where a hint stands.
    const bool hinweis = medium.startsWith(QStringLiteral("kein "));
    const TDruckmedium art = wirksam ? wirksam->LDruckmedium_Nr() : dmDrucker;
    const TDruckdateiformat format = wirksam ? TDruckdateiformat(wirksam->fDruckDateiFormat) : dfPDF;
    item->setIcon(esDruckmedium, wirksam && !hinweis ? druckmediumSymbol(art, format) : QIcon());
    item->setToolTip(esDruckmedium, wirksam && !hinweis ? DruckmediumText(art, format) : QString());
    // Stays "Default" when there is no effective setting or its form is not found.
    QString formular = QStringLiteral("Default");
    if (TFormular f; wirksam && LiesID(f, wirksam->fFormular_ID))
        formular = QString::number(f.fCode) + u' ' + f.LVariante();
    item->setText(esFormular, formular);
    item->setText(esBriefkopf, wirksam ? ausgabeKreuz(wirksam->fBriefkopfDrucken) : QString());
    item->setText(esBrieffuss, wirksam ? ausgabeKreuz(wirksam->fBrieffussDrucken) : QString());
    // The dunning options only for the first list of the choice.
    const bool erste = cbListe->currentIndex() == 0;
    item->setText(esNichtGemahnt, erste && wirksam ? ausgabeKreuz(wirksam->fNichtGemahnteDrucken) : QString());
    item->setText(esZahlschein, erste && wirksam ? ausgabeKreuz(wirksam->fZahlscheinDrucken) : QString());
    item->setText(esArchivbeleg, erste && wirksam ? ausgabeKreuz(wirksam->fArchivBelegeDrucken) : QString());
    // Green: the recipient's own value; grey: a hint instead of a value.
    const QBrush gruen(QColor(0xC8, 0xF0, 0xC8)), grau(QColor(0xD8, 0xD8, 0xD8)), keine;
    // A grayed value in the recipient's own setting means that it is not decided there. The cell
    // may then show "[X]" from the effective setting and still gets no green.
    auto eigen = [&](int8_t wert) { return eigene && wert != tsGrayed ? gruen : keine; };
    item->setBackground(esNummer, eigene && eigene->fAusgabemedium_ID != 0 ? gruen : keine);
    item->setBackground(esAusgabemedium, hinweis ? grau : keine);
    item->setBackground(esFormular, eigene && eigene->fFormular_ID != 0 ? gruen : keine);
    item->setBackground(esBriefkopf, eigene ? eigen(eigene->fBriefkopfDrucken) : keine);
    item->setBackground(esBrieffuss, eigene ? eigen(eigene->fBrieffussDrucken) : keine);
    item->setBackground(esNichtGemahnt, erste && eigene ? eigen(eigene->fNichtGemahnteDrucken) : keine);
    item->setBackground(esZahlschein, erste && eigene ? eigen(eigene->fZahlscheinDrucken) : keine);
    item->setBackground(esArchivbeleg, erste && eigene ? eigen(eigene->fArchivBelegeDrucken) : keine);
}

void TfmAusgabeTree::kopfGeklickt(int spalte)
{
    // Column and direction are kept in members across clicks; a negative column stands for
    // unsorted.
    KopfSortierungKlick(lvEmpfaenger->header(), spalte, fSortSpalte, fSortAbsteigend);
    // The manager sorts by the column's sort text of the chosen list (an icon, a medium, a form
    // by what it stands for); unsorted is the number order, each contact person after its address.
    static constexpr TMMAusgabeCompareOption arten[] = {mmaNummer,        mmaName,        mmaEmailAdresse,    mmaFaxNummer,
                                                        mmaDruckmedium,   mmaAusgabemedium, mmaFormular,      mmaMitBriefkopf,
                                                        mmaMitBrieffuss,  mmaMitNichtGemahnte, mmaMitZahlschein, mmaMitBelegArchiv};
    FMgr.DisplayOption_ListenID = gewaehlteListe();
    // Column 5 gives mmaAusgabemedium, for example. Column 0, the unsorted state and an index
    // beyond the table all end in the order by number.
    FMgr.DisplayOption_Sort = fSortSpalte > 0 && fSortSpalte < int(std::size(arten)) ? arten[fSortSpalte] : mmaNummer;
    lvEmpfaenger->sortItems(fSortSpalte < 0 ? int(esNummer) : fSortSpalte,
                            fSortAbsteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Decides whether a row passes the filters; the first one that fails ends the check. The medium
// comes last because the effective setting has to be worked out for it.
bool TfmAusgabeTree::zeigen(TMMAusgabeEmpfaenger& e, const QString& text)
{
    // Deleted: checked only deleted, grey all, unchecked only the others.
    const bool geloescht = FFuerKunden ? (e.Kunde() && bool(e.Kunde()->fGeloescht)) : (e.Lieferant() && bool(e.Lieferant()->fGeloescht));
    if (cbGeloescht->checkState() != Qt::PartiallyChecked && geloescht != (cbGeloescht->checkState() == Qt::Checked))
        return false;
    const bool istAnsprechpartner = e.Ansprechpartner() != nullptr;
    if (!(istAnsprechpartner ? cbAnsprechpartner->isChecked() : cbAdresse->isChecked()))
        return false;
    // The department restricts contact persons alone; addresses pass whatever is typed. The code
    // is compared as text, so "3" finds department 3 but "03" does not.
    const QString abteilung = edAbteilung->text().trimmed();
    if (istAnsprechpartner && !abteilung.isEmpty() && QString::number(e.Ansprechpartner()->fAbteilung_Code) != abteilung)
        return false;
    if (!ausgabeTextPasst(e, text))
        return false;
    // Index 0 is "nur mit". A recipient with a valid address gives true on both sides and stays;
    // with "nur ohne" the right side is false, and the same recipient is hidden.
    if (cbEMailFilter->isChecked() && e.HasValidEmail() != (cbEMailWahl->currentIndex() == 0))
        return false;
    if (cbFaxFilter->isChecked() && e.HasValidFax() != (cbFaxWahl->currentIndex() == 0))
        return false;
    const int code = cbMediumFilter->currentData().toInt();
    // The blank first entry carries -1 and means no filter. The index is checked too, because an
    // empty box has index -1 but yields the code 0.
    if (code >= 0 && cbMediumFilter->currentIndex() > 0) {
        TAusgabe* wirksam = e.GetResultAusgabe(gewaehlteListe(), true, e.GetBevorzugtesDruckmedium());
        if (!wirksam || wirksam->fAusgabemedium_Code != code)
            return false;
    }
    return true;
}

// Hides rows instead of removing them, so the order and the pointers stay. Shown rows are filled
// afresh, which makes this also the way to bring the list up to date after another list was
// chosen.
void TfmAusgabeTree::filtern()
{
    const QString text = edTextteil->text().trimmed();
    int adressen = 0, ansprechpartner = 0;
    for (int i = 0; i < lvEmpfaenger->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvEmpfaenger->topLevelItem(i);
        TMMAusgabeEmpfaenger* e = empfaenger(item);
        const bool istAnsprechpartner = e->Ansprechpartner() != nullptr;
        const bool zeigen = this->zeigen(*e, text);
        item->setHidden(!zeigen);
        if (!zeigen) {
            // A hidden row must not stay selected: the boxes below the list change the whole
            // selection, and the user would alter recipients that are not in sight.
            item->setSelected(false);
            continue;
        }
        zeileFuellen(item);
        ++(istAnsprechpartner ? ansprechpartner : adressen);
    }
    lbAdressenAngezeigt->setText(QString::number(adressen));
    lbAnsprechpartnerAngezeigt->setText(QString::number(ansprechpartner));
    lbLampe->setStyleSheet(text.isEmpty() ? QStringLiteral("background: grey") : QStringLiteral("background: green"));
    // Called directly because a filter run need not change the selection, while the list or the
    // forms behind the boxes may be new.
    auswahlGeaendert();
}

void TfmAusgabeTree::auswahlGeaendert()
{
    const QList<QTreeWidgetItem*> auswahl = lvEmpfaenger->selectedItems();
    lbAusgewaehlt->setText(QString::number(auswahl.size()));
    nbDetails->setEnabled(auswahl.size() == 1);
    // The selection's own medium and form, or "Diverse" when they differ.
    QSet<int32_t> medien, formulare;
    bool mitAnsprechpartner = false;
    QSet<bool> aktiv;
    for (QTreeWidgetItem* item : auswahl) {
        TMMAusgabeEmpfaenger* e = empfaenger(item);
        TAusgabe* a = e->GetAusgabe(gewaehlteListe());
        // A missing setting counts as 0 and so takes part in the comparison. One recipient with
        // medium 3 and one without a setting give {3, 0}, which is shown as "Diverse".
        medien.insert(a ? a->fAusgabemedium_ID : 0);
        formulare.insert(a ? a->fFormular_ID : 0);
        if (e->Ansprechpartner()) {
            mitAnsprechpartner = true;
            aktiv.insert(e->HasAusgabe(gewaehlteListe()));
        }
    }
    gemeinsamZeigen(cbAusgabemedium, medien);
    gemeinsamZeigen(cbFormular, formulare);
    cbAnsprechpartnerAktiv->setEnabled(mitAnsprechpartner);
    cbAnsprechpartnerAktiv->setTristate(aktiv.size() > 1);
    // The set holds at most true and false. Both together mean a mixed selection and give the
    // partial state; an empty set, that is no contact person selected, gives unchecked.
    cbAnsprechpartnerAktiv->setCheckState(aktiv.size() > 1 ? Qt::PartiallyChecked
                                          : aktiv.contains(true) ? Qt::Checked
                                                                 : Qt::Unchecked);
}

// Shows the common value of the selection in the box. "Diverse" is an entry on demand: added when
// the values differ and removed when they agree. Its data -1 makes mediumGewaehlt and
// formularGewaehlt return without a change if the user picks it.
void TfmAusgabeTree::gemeinsamZeigen(QComboBox* box, const QSet<int32_t>& werte)
{
    fAntirekurs = true;
    const int diverse = box->findText(QStringLiteral("Diverse"));
    if (werte.size() > 1) {
        if (diverse < 0)
            box->addItem(QStringLiteral("Diverse"), -1);
        box->setCurrentIndex(box->findText(QStringLiteral("Diverse")));
    } else {
        if (diverse >= 0)
            box->removeItem(diverse);
        // An empty selection looks for 0, the blank entry. A value the box does not contain gives
        // -1 from findData, and max turns that into the blank entry too.
        box->setCurrentIndex(std::max(0, box->findData(werte.isEmpty() ? 0 : *werte.begin())));
    }
    fAntirekurs = false;
}

// Clearing the box loses the form shown for the selection. The callers therefore run filtern
// afterwards, which sets it again through auswahlGeaendert.
void TfmAusgabeTree::formulareLaden()
{
    // The list's forms without language.
    fAntirekurs = true;
    cbFormular->clear();
    cbFormular->addItem(QString(), 0);
    TFormular f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.fListen_ID == gewaehlteListe() && f.fSprache_ID == 0)
            cbFormular->addItem(QString::number(f.fCode) + u' ' + f.LVariante(), f.fID);
    fAntirekurs = false;
}

void TfmAusgabeTree::formularGewaehlt()
{
    const int32_t id = cbFormular->currentData().toInt();
    // A negative ID is the entry "Diverse": the selected recipients keep their different forms.
    if (fAntirekurs || id < 0)
        return;
    TFormular f;
    const bool gefunden = LiesID(f, id);
    for (QTreeWidgetItem* item : lvEmpfaenger->selectedItems()) {
        // When no form is found, as for the blank entry, null is passed and the recipient gets no
        // form of its own. The row is filled again at once because the effective form may be
        // another one now.
        empfaenger(item)->ChangeFormularTo(gewaehlteListe(), gefunden ? &f : nullptr);
        zeileFuellen(item);
    }
    auswahlGeaendert();
}

void TfmAusgabeTree::ansprechpartnerAktivGeklickt()
{
    // A mixed value stays as it is until the user decides.
    if (cbAnsprechpartnerAktiv->checkState() == Qt::PartiallyChecked)
        return;
    // The user has decided, so the box goes back to two states; otherwise further clicks would
    // pass through the partial one.
    cbAnsprechpartnerAktiv->setTristate(false);
    for (QTreeWidgetItem* item : lvEmpfaenger->selectedItems()) {
        TMMAusgabeEmpfaenger* e = empfaenger(item);
        // A selection may mix addresses and contact persons. Addresses have no such switch and are
        // passed over.
        if (!e->Ansprechpartner())
            continue;
        e->ChangeAnsprechpartnerAktivTo(gewaehlteListe(), cbAnsprechpartnerAktiv->isChecked());
        if (TAusgabe* a = e->GetAusgabe(gewaehlteListe()))
            FMgr.UpdateAusgabe(*a);
    }
    // The address's row shows whether its contact person takes its letters.
    for (int i = 0; i < lvEmpfaenger->topLevelItemCount(); ++i)
        if (!lvEmpfaenger->topLevelItem(i)->isHidden())
            zeileFuellen(lvEmpfaenger->topLevelItem(i));
    auswahlGeaendert();
}

void TfmAusgabeTree::mediumGewaehlt()
{
    const int32_t id = cbAusgabemedium->currentData().toInt();
    if (fAntirekurs || id < 0)
        return;
    TAusgabemedium m;
    const bool gefunden = LiesID(m, id);
    const int16_t liste = gewaehlteListe();
    for (QTreeWidgetItem* item : lvEmpfaenger->selectedItems()) {
        TMMAusgabeEmpfaenger* e = empfaenger(item);
        // When no medium is found, as for the blank entry, null is passed. The recipient may then
        // have no setting of its own, which is why GetAusgabe is tested below before its result is
        // used.
        e->ChangeAusgabeTo(liste, gefunden ? &m : nullptr);
        // An empty medium also clears the form.
        if (!gefunden)
            e->ChangeFormularTo(liste, nullptr);
        if (TAusgabe* a = e->GetAusgabe(liste))
            FMgr.UpdateAusgabe(*a);
        zeileFuellen(item);
    }
    auswahlGeaendert();
}

// Returns a reference so that the module with the address form can install its function here.
// Until then the function is empty, and adresseOeffnen tests for that before the call. The result
// tells whether the recipient is to be read again.
std::function<bool(int32_t, QWidget*)>& AusgabeAdresseZeigenHook()
{
    static std::function<bool(int32_t, QWidget*)> h;
    return h;
}

void TfmAusgabeTree::adresseOeffnen()
{
    // One account's window shows that account's address already.
    if (FFuerKonto)
        return;
    // The count is checked although a double click leads here: with extended selection, Ctrl can
    // leave several rows selected or none.
    const QList<QTreeWidgetItem*> auswahl = lvEmpfaenger->selectedItems();
    if (auswahl.size() != 1) {
        UiServices().MessageDlg(QStringLiteral("Es muss genau ein Datensatz markiert sein!"), mtInformation, mbOKOnly, 0);
        return;
    }
    TMMAusgabeEmpfaenger* e = empfaenger(auswahl.front());
    if (!e || !e->Adresse())
        return;
    if (!AusgabeAdresseZeigenHook())
        throw Exception(QStringLiteral("Das Adressformular ist hier nicht verfügbar."));
    // On false the recipient stays as it is in memory. On true it is read again, and its row is
    // filled from the new data.
    if (!AusgabeAdresseZeigenHook()(int32_t(e->Adresse()->fID), this))
        return;
    e->ReLoadFromDB(false);
    zeileFuellen(auswahl.front());
}

// Opens the recipient's own setting for the chosen list in a dialog. The dialog's frame works on a
// copy, so cancelling it leaves the values of the setting as they were.
void TfmAusgabeTree::details()
{
    const QList<QTreeWidgetItem*> auswahl = lvEmpfaenger->selectedItems();
    if (auswahl.size() != 1)
        return;
    TMMAusgabeEmpfaenger* e = empfaenger(auswahl.front());
    const int16_t liste = gewaehlteListe();
    // Missing, the recipient's own setting starts from the list's default output medium.
    if (!e->GetAusgabe(liste)) {
        TAusgabe* standard = FMgr.GetDefaultAusgabe(liste, dmDrucker);
        TAusgabemedium m;
        // Null is passed when the list has no default or its medium is not found; the test of
        // eigene below catches the case that no setting comes of it.
        e->ChangeAusgabeTo(liste, standard && LiesID(m, standard->fAusgabemedium_ID) ? &m : nullptr);
    }
    TAusgabe* eigene = e->GetAusgabe(liste);
    if (!eigene)
        return;
    std::unique_ptr<TfmAusgabeD> d(TFormBase::CreateForm<TfmAusgabeD>());
    d->move(nbDetails->mapToGlobal(QPoint(0, nbDetails->height())));
    d->frmAusgabe->SetFormAusgabe(*eigene);
    d->frmAusgabe->Refresh();
    if (d->ShowData(dmChange) != mrOk)
        return;
    // OK without an actual difference must not mark the recipient as changed, or closing the
    // window would ask about saving for nothing.
    if (!d->frmAusgabe->GetFormAusgabe()->Equals(eigene)) {
        d->frmAusgabe->GetFormAusgabe()->AssignTo(eigene);
        FMgr.UpdateAusgabe(*eigene);
        e->AusgabeGeaendert();
    }
    zeileFuellen(auswahl.front());
}

// Makes one row with a button for each entry of the table. The number does two jobs: 994 names the
// button "nbAendern994" and selects the texts the button opens.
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
        // The number is copied into the lambda under a name of its own, because nummer is a
        // structured binding that refers to the table and is gone once the constructor returns.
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

// Opens the window for all accounts of one side, with the given list as the chosen setting; 0
// chooses none. The setters come before ShowData because loading reads what they set.
void MassenversandEinstellungen(bool kunden, int16_t listenId)
{
    std::unique_ptr<TfmAusgabeTree> f(TFormBase::CreateForm<TfmAusgabeTree>());
    f->SetFuerKunden(kunden);
    f->SetFocusListenID(listenId);
    // Centres the window over the main form. With the main form's centre at (800, 500) and a
    // window of 900 by 600, whose own centre is (449, 299), it moves to (351, 201).
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->ShowData(dmChange);
}

// Opens the window for a single account, directly below the widget bei. Without bei there is no
// parent window and the position is left alone. No list is preset, since in this mode the page
// with the settings tree is hidden.
void MassenversandEinstellungenKonto(bool kunden, const TBaseKonto& konto, QWidget* bei)
{
    std::unique_ptr<TfmAusgabeTree> f(TFormBaseDetail::CreateForParent<TfmAusgabeTree>(bei ? bei->window() : nullptr, nullptr));
    f->SetFuerKunden(kunden);
    f->SetFuerKonto(&konto);
    if (bei)
        f->move(bei->mapToGlobal(QPoint(0, bei->height())));
    f->ShowData(dmChange);
}
