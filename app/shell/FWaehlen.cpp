/*
 * Opens the single call window, places outgoing calls and follows a call until it ends.
 * NummerWaehlen checks and dials a number, while AnrufAnzeigen takes a call that already exists;
 * both build the window through fensterOeffnen. The call's state reports then arrive in
 * CallStateChanged, which updates the display and, at the end of the call, goes through Beendet to
 * detach the handlers and close the window from the event loop. Dialling, showing an address and
 * redirecting a call are hooks that other code can replace through the returned references.
 */
#include "app/shell/FWaehlen.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/DMandantExTAPI.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the one call window. Both ways of opening one test it first, and as a QPointer it turns
// null when the window is destroyed.
QPointer<TfmWaehlen>& waehlenFenster()
{
    static QPointer<TfmWaehlen> f;
    return f;
}

// The desktop's phone application takes the number; the call is out of this program's sight.
class TTelLinkAnruf : public TRLTapiCall {
public:
    int CallState() const override { return RLTapiCallStatusUnbekannt; }
    // Never active, so nbTrennenClick skips Drop and just ends the display.
    bool Active() const override { return false; }
    void Drop() override { }
};

class TTelLinkTapi : public TTapi {
public:
    // With no active line, CallStateChanged does not ask the call and shows the unknown state.
    bool LineActive() const override { return false; }
};

// Reads a fresh copy by ID for the window to own, so the caller's record need not outlive it. A
// non-zero status gives null.
template <class Rec>
std::unique_ptr<Rec> waehlenNeuLesen(int32_t id)
{
    auto r = std::make_unique<Rec>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyID(id);
    r->GetPB()->Get(5);
    if (r->GetPB()->status() != 0)
        return nullptr;
    return r;
}

QLineEdit* waehlenFeld(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

TfmWaehlen::TfmWaehlen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmWaehlen"));
    setWindowTitle(QStringLiteral("Anruf"));
    auto* layout = new QVBoxLayout(this);
    auto* pnData = new QWidget(this);
    pnData->setObjectName(QStringLiteral("pnData"));
    auto* grid = new QGridLayout(pnData);
    edTelefonnummer = waehlenFeld(pnData, "edTelefonnummer");
    meName = new QPlainTextEdit(pnData);
    meName->setObjectName(QStringLiteral("meName"));
    meName->setReadOnly(true);
    meName->setMaximumHeight(70);
    edStatus = waehlenFeld(pnData, "edStatus");
    edDuration = waehlenFeld(pnData, "edDuration");
    edDuration->setText(QStringLiteral("00:00:00"));
    const std::pair<const char*, QWidget*> zeilen[] = {
        {"Telefonnummer:", edTelefonnummer}, {"Name:", meName}, {"Status:", edStatus}, {"Dauer:", edDuration}};
    int row = 0;
    for (const auto& [text, feld] : zeilen) {
        auto* l = new QLabel(QString::fromUtf8(text), pnData);
        l->setBuddy(feld);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(feld, row++, 1);
    }
    layout->addWidget(pnData, 1);
    auto* knoepfe = new QHBoxLayout;
    nbTrennen = new QPushButton(QStringLiteral("&Trennen"), this);
    nbTrennen->setObjectName(QStringLiteral("nbTrennen"));
    nbAnzeigen = new QPushButton(QStringLiteral("Anzeigen..."), this);
    nbAnzeigen->setObjectName(QStringLiteral("nbAnzeigen"));
    nbAnzeigen->setEnabled(false);
    nbNotiz = new QPushButton(QStringLiteral("&Notiz"), this);
    nbNotiz->setObjectName(QStringLiteral("nbNotiz"));
    knoepfe->addWidget(nbAnzeigen);
    knoepfe->addWidget(nbNotiz);
    knoepfe->addStretch();
    knoepfe->addWidget(nbTrennen);
    layout->addLayout(knoepfe);
    tiAktDauer = new QTimer(this);
    tiAktDauer->setObjectName(QStringLiteral("tiAktDauer"));
    // The display shows whole seconds; two ticks per second keep a slightly late one from skipping
    // a value.
    tiAktDauer->setInterval(500);
    ConnectGuarded(tiAktDauer, &QTimer::timeout, [this] { tiAktDauerTimer(); });
    // The button has two roles: it hangs up while the call runs and closes the window once Beendet
    // has set fBeendet.
    ConnectGuarded(nbTrennen, &QPushButton::clicked, [this] {
        if (fBeendet)
            Schliessen();
        else
            nbTrennenClick();
    });
    ConnectGuarded(nbAnzeigen, &QPushButton::clicked, [this] { nbAnzeigenClick(); });
    resize(360, 230);
}

TfmWaehlen::~TfmWaehlen()
{
    // The handlers on the line and the call capture this, so they must be removed before the
    // window is gone.
    Abkoppeln();
    if (waehlenFenster() == this)
        waehlenFenster() = nullptr;
}

QString TfmWaehlen::StatusText(int state)
{
    // The position is the state number: 0 is "Frei", 3 "Getrennt", 14 the last entry, and -1 or 15
    // gives "Unbekannt". CallStateChanged tests the same numbers, so the order must not change.
    static const char* const texte[] = {
        "Frei", "Verbunden", "Anruf wird gehalten", "Getrennt", "Anbieten...", "Anruf wird akzeptiert", "Wählen...",
        "Wählton...", "Läuten...", "Nicht bereit", "Info", "Fortsetzen", "Konferenzschaltung",
        "Anruf wird für Konferenz gehalten", "Anruf wird gehalten",
    };
    if (state < 0 || state >= int(std::size(texte)))
        return QStringLiteral("Unbekannt");
    return QString::fromUtf8(texte[state]);
}

void TfmWaehlen::Init()
{
    TFormBaseDetail::Init();
    // The form mode carries the direction of the call: AnrufAnzeigen shows incoming calls with
    // dmNew, and outgoing ones are shown with dmChange.
    FEingehend = mode() == dmNew;
    SetCaption(QStringLiteral("Anruf") + (FEingehend ? QStringLiteral(" - Eingehend") : QStringLiteral(" - Ausgehend")));
}

void TfmWaehlen::FormShow()
{
    TFormBaseDetail::FormShow();
    nbNotiz->hide();
    FNotiz.clear();
}

void TfmWaehlen::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    action = caFree;
}

void TfmWaehlen::SetTapi(TTapi* value)
{
    // The old line loses its handler before the pointer changes; otherwise it would keep calling
    // into this window.
    if (fTapi)
        fTapi->OnOwnsCall = nullptr;
    fTapi = value;
    if (fTapi)
        fTapi->OnOwnsCall = [this](TRLTapiCall* call) { return call && call == fCall; };
}

void TfmWaehlen::SetCall(TRLTapiCall* value)
{
    if (fCall)
        fCall->OnStateChange = nullptr;
    fCall = value;
    if (fCall)
        fCall->OnStateChange = [this] { TApplication::Instance().Guard(this, [this] { CallStateChanged(); }); };
}

void TfmWaehlen::SetEigenenCall(std::unique_ptr<TRLTapiCall> value)
{
    // SetCall comes first because it still clears the handler of the previous call, which the
    // assignment below may destroy.
    SetCall(value.get());
    fEigenerCall = std::move(value);
}

void TfmWaehlen::SetNumber(const QString& value) { edTelefonnummer->setText(value); }
void TfmWaehlen::SetPartyName(const QString& value) { meName->setPlainText(value); }

void TfmWaehlen::SetAdresse(const TBaseAdresse* value)
{
    // The same address is not read again, and the name field stays as it is. The next test
    // likewise leaves the field alone when there was no address and none is given.
    if (value && fAdresse && value->fID == fAdresse->fID)
        return;
    if (!value && !fAdresse)
        return;
    // A record that can no longer be read is treated like no address: the button goes grey and the
    // name is cleared.
    fAdresse = value ? waehlenNeuLesen<TAdresse>(value->fID) : nullptr;
    nbAnzeigen->setEnabled(fAdresse != nullptr);
    if (!fAdresse) {
        meName->clear();
        return;
    }
    meName->setPlainText(QStringList{fAdresse->IdText(), fAdresse->LFirmenname_1(), fAdresse->LFirmenname_2(),
                                     fAdresse->LFirmenname_3()}
                             .join(u'\n'));
}

void TfmWaehlen::SetAnsprechpartner(const TBaseAnsprechpartner* value)
{
    if (value && fAnsprechpartner && value->fID == fAnsprechpartner->fID)
        return;
    if (!value) {
        fAnsprechpartner.reset();
        SetAdresse(nullptr);
        return;
    }
    fAnsprechpartner = waehlenNeuLesen<TAnsprechpartner>(value->fID);
    if (!fAnsprechpartner) {
        SetAdresse(nullptr);
        return;
    }
    // SetAdresse has to run before the lines below, since it writes the address into the same name
    // field that the contact's text then replaces.
    SetAdresse(fAnsprechpartner->LAdresse());
    QStringList zeilen{fAnsprechpartner->IdText(), fAnsprechpartner->Bezeichnung()};
    if (TBaseAbteilung* abteilung = fAnsprechpartner->LAbteilung())
        zeilen << abteilung->IdText() + u' ' + abteilung->LBezeichnung();
    meName->setPlainText(zeilen.join(u'\n'));
}

void TfmWaehlen::CallStateChanged()
{
    int state = RLTapiCallStatusUnbekannt;
    // The state is asked only with an active line and an attached call; in every other case it
    // stays unknown.
    if (fTapi && fTapi->LineActive() && fCall)
        state = fCall->CallState();
    FCallStatus = state;
    edStatus->setText(StatusText(state));
    if (state == 1) {
        fConnectTime = UiServices().Now();
        tiAktDauer->start();
    }
    // The two held states, 13 and 14, lock the button. This precedes the end check because Beendet
    // enables it again for closing.
    nbTrennen->setEnabled(state != 13 && state != 14);
    if (state == 0 || state == 3)
        Beendet();
}

void TfmWaehlen::tiAktDauerTimer()
{
    // Computed from the start time rather than by counting ticks, so late ticks do no harm; 3725
    // seconds show as 01:02:05. The lower limit of 0 covers a clock that was set back.
    const qint64 s = qMax<qint64>(0, fConnectTime.secsTo(UiServices().Now()));
    edDuration->setText(QStringLiteral("%1:%2:%3")
                            .arg(s / 3600, 2, 10, QLatin1Char('0'))
                            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                            .arg(s % 60, 2, 10, QLatin1Char('0')));
}

void TfmWaehlen::nbTrennenClick()
{
    if (fCall && fCall->Active())
        fCall->Drop();
    // Does not wait for the call to report its end, because a call handed to the phone application
    // reports none and the window would stay open.
    Beendet();
}

void TfmWaehlen::nbAnzeigenClick()
{
    if (!fAdresse)
        return;
    if (!FWaehlen::AdresseZeigen()) {
        UiServices().MessageDlg(QStringLiteral("\"Anzeigen\" ist in dieser Version noch nicht verfügbar."), mtInformation,
                                mbOKOnly, 0);
        return;
    }
    // The call may end while the hook runs. With this flag set, Beendet only notes the wish to
    // close in FSchliessen, so the records lent to the hook stay alive; the closing is made up for
    // afterwards, also when the hook throws.
    FAnzeigen = true;
    try {
        FWaehlen::AdresseZeigen()(*fAdresse, fAnsprechpartner.get());
    } catch (...) {
        FAnzeigen = false;
        if (FSchliessen)
            Schliessen();
        throw;
    }
    FAnzeigen = false;
    if (FSchliessen)
        Schliessen();
    else if (QWidget* frame = FrameWidget())
        frame->raise();
}

// Only the handlers and pointers go; a call owned by the window stays in fEigenerCall, so it is
// not destroyed in the middle of its own report.
void TfmWaehlen::Abkoppeln()
{
    SetTapi(nullptr);
    SetCall(nullptr);
}

void TfmWaehlen::Beendet()
{
    Abkoppeln();
    tiAktDauer->stop();
    fDisconnectTime = UiServices().Now();
    fBeendet = true;
    nbTrennen->setText(QStringLiteral("Schließen"));
    nbTrennen->setEnabled(true);
    if (FAnzeigen)
        FSchliessen = true;
    else
        Schliessen();
}

// On return the window is still open. The queued call is bound to this object, so Qt drops it if
// the window is destroyed earlier.
void TfmWaehlen::Schliessen()
{
    // Closed later: the call's own report may still be on the stack.
    QMetaObject::invokeMethod(
        this,
        [this] {
            SetWindowState(wsNormal);
            Close();
        },
        Qt::QueuedConnection);
}

namespace FWaehlen {

TfmWaehlen* Fenster() { return waehlenFenster(); }

TAdresseZeigen& AdresseZeigen()
{
    static TAdresseZeigen hook;
    return hook;
}

TTapi& Tapi()
{
    static TTelLinkTapi tapi;
    return tapi;
}

TWaehlen& Waehlen()
{
    // The default hands the number to the desktop as a tel: link. Null means that this failed,
    // which NummerWaehlen reports to the user.
    static TWaehlen waehlen = [](const QString& nummer) -> std::unique_ptr<TRLTapiCall> {
        QUrl url;
        url.setScheme(QStringLiteral("tel"));
        url.setPath(nummer);
        if (!QDesktopServices::openUrl(url))
            return nullptr;
        return std::make_unique<TTelLinkAnruf>();
    };
    return waehlen;
}

// Reduces a written number to what can be dialled: "+49 (0) 12-34" becomes "+4901234". A plus
// counts only at the very start, and any other character, as in "12a" or "1+2", makes the whole
// result empty.
QString WaehlNummer(const QString& nummer)
{
    QString out;
    for (qsizetype i = 0; i < nummer.size(); ++i) {
        const QChar c = nummer.at(i);
        // isDigit also accepts digits of other scripts; the limit of 128 keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            out += c;
        else if (c == u'+' && out.isEmpty())
            out += c;
        else if (!QStringLiteral(" -/.()").contains(c))
            return {};
    }
    return out == QStringLiteral("+") ? QString() : out;
}

namespace {
TfmWaehlen* fensterOeffnen(QWidget* mainWindow, TRLTapiCall* call, const QString& nummer)
{
    auto* f = TFormBaseDetail::CreateModless<TfmWaehlen>(mainWindow, qobject_cast<TFormBase*>(mainWindow));
    waehlenFenster() = f;
    // The line is set before the call, because CallStateChanged needs both to read a state.
    f->SetTapi(&Tapi());
    f->SetCall(call);
    f->SetNumber(nummer);
    return f;
}
} // namespace

TAnrufUmleiten& AnrufUmleiten()
{
    static TAnrufUmleiten hook;
    return hook;
}

TfmWaehlen* AnrufAnzeigen(QWidget* mainWindow, TTAPINummer& nummer, TRLTapiCall* call, bool ausgehend)
{
    // The redirect is asked before anything opens; if it returns true, it has taken the call. Null
    // is returned then and also when a window is already open, so callers must expect it.
    if (AnrufUmleiten() && AnrufUmleiten()(nummer, call, ausgehend))
        return nullptr;
    if (Fenster())
        return nullptr;
    TfmWaehlen* f = fensterOeffnen(mainWindow, call, nummer.Nummer());
    // The contact goes first because SetAnsprechpartner also loads the address that belongs to it.
    if (TBaseAnsprechpartner* a = nummer.GetAnsprechpartner())
        f->SetAnsprechpartner(a);
    else
        f->SetAdresse(nummer.GetAdresse());
    if (ausgehend) {
        f->ShowData(dmChange);
        return f;
    }
    // An incoming call must not take the keyboard from what the user is typing. The attribute
    // works only if set before the window is shown, on the form and on its frame.
    f->setAttribute(Qt::WA_ShowWithoutActivating);
    if (QWidget* frame = f->FrameWidget())
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
    f->ShowData(dmNew);
    // A failure here still leaves the window shown.
    TApplication::Instance().Guard(f, [f] {
        // Fetches the current state once, since a change from before the handler was attached was
        // not seen.
        f->CallStateChanged();
        const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
        // In mode 4 the address opens without a click, provided this is still the current call
        // window.
        if (b && b->fTAPIModus == 4 && Fenster() == f)
            f->nbAnzeigenClick();
    });
    return f;
}

TfmWaehlen* NummerWaehlen(QWidget* mainWindow, const QString& nummer, const QString& name, const TBaseAdresse* adresse,
                          const TBaseAnsprechpartner* ansprechpartner)
{
    const QString waehlen = WaehlNummer(nummer);
    if (waehlen.isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("\"%1\" ist keine Telefonnummer, die gewählt werden kann.").arg(nummer),
                                mtError, mbOKOnly, 0);
        return nullptr;
    }
    // Checked before dialling, so that no call is placed that would have no window.
    if (Fenster()) {
        UiServices().MessageDlg(QStringLiteral("Es ist bereits ein Anruf offen."), mtInformation, mbOKOnly, 0);
        return nullptr;
    }
    std::unique_ptr<TRLTapiCall> call = Waehlen()(waehlen);
    if (!call) {
        UiServices().MessageDlg(QStringLiteral("Die Nummer %1 konnte nicht gewählt werden: es ist kein Telefonprogramm eingerichtet.")
                                    .arg(nummer),
                                mtError, mbOKOnly, 0);
        return nullptr;
    }
    // Shows the number as it was written; only the dialled form is reduced. The call follows in
    // the next step, which also passes its ownership to the window.
    TfmWaehlen* f = fensterOeffnen(mainWindow, nullptr, nummer);
    f->SetEigenenCall(std::move(call));
    if (ansprechpartner)
        f->SetAnsprechpartner(ansprechpartner);
    else if (adresse)
        f->SetAdresse(adresse);
    // The given name is used only without a record, whose own text would otherwise be overwritten.
    if (!name.isEmpty() && !adresse && !ansprechpartner)
        f->SetPartyName(name);
    f->ShowData(dmChange);
    // Fills the status field at once, as a call that never reports would leave it blank.
    f->CallStateChanged();
    return f;
}

} // namespace FWaehlen
