/*
 * Dials numbers of addresses and contacts, fills the phone look-up list, and opens the contact and
 * address windows. Dialling reads the user's settings on each call and goes either to the built-in
 * dialling window, to an external program or to a tel link. The two window functions choose by
 * their caller: a modeless one gets a modeless window attached to it as a dependent child, while a
 * modal or absent caller gets a window that this code owns and destroys on return.
 */
#include "app/addresses/AdresseWaehlen.h"

#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "datamodel/services/PhoneLookup.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/forms/UiServices.h"
#include "base/forms/Application.h"
#include "base/utils/PhoneUtils.h"
#include "base/utils/Registry.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <limits>

// A missing key or value leaves the default of the structure in place, so callers get usable
// settings without checking for errors.
TTelEinstellung TelEinstellungLesen()
{
    TTelEinstellung e;
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\Fibu\\")))
        return e;
    if (reg.ValueExists(QStringLiteral("UseTel")))
        e.useTel = reg.ReadBool(QStringLiteral("UseTel"));
    if (reg.ValueExists(QStringLiteral("UseTelCommand"))) {
        // The parameter is read only together with a command; a parameter stored alone is ignored.
        e.command = reg.ReadString(QStringLiteral("UseTelCommand"));
        if (reg.ValueExists(QStringLiteral("UseTelParam")))
            e.param = reg.ReadString(QStringLiteral("UseTelParam"));
    }
    return e;
}

// "+43 (1) 234-56" becomes "0043123456": the plus turns into 00, then spaces, hyphens, slashes and
// brackets go. Other characters stay.
QString TelNummerBereinigen(const QString& nummer)
{
    QString n = nummer.trimmed();
    n.replace(u'+', QStringLiteral("00"));
    for (QChar c : {QChar(u' '), QChar(u'-'), QChar(u'/'), QChar(u'('), QChar(u')')})
        n.remove(c);
    return n;
}

// The line is split before the number is put in, so a number with spaces still ends up in one
// argument. "-d %1" with "0043123456" gives "-d" and "0043123456".
QStringList TelArgumente(const QString& param, const QString& nummer)
{
    QStringList args = QProcess::splitCommand(param);
    for (QString& a : args)
        a.replace(QStringLiteral("%1"), nummer);
    return args;
}

// Returned by reference, so assigning to it replaces how programs are started for the whole
// process. The default starts the program detached in its own folder and reports only whether the
// start worked, not how the call went.
std::function<bool(const QString&, const QStringList&)>& TelProgrammStarten()
{
    static std::function<bool(const QString&, const QStringList&)> f = [](const QString& programm, const QStringList& argumente) {
        return QProcess::startDetached(programm, argumente, QFileInfo(programm).absolutePath());
    };
    return f;
}

std::function<bool(const QString&)>& TelLinkOeffnen()
{
    // The desktop's handler of tel: links (xdg-open on Linux desktops).
    static std::function<bool(const QString&)> f = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
    return f;
}

// Without the external setting the number goes to the dialling window as it stands, with the name
// and records. The external ways receive the number alone, expanded and cleaned.
void AdresseNummerWaehlen(QWidget* main, const QString& nummer, const QString& name, const TBaseAdresse* adresse,
                          const TBaseAnsprechpartner* ansprechpartner)
{
    // Without loaded client settings the prefix is empty.
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    const TTelEinstellung e = TelEinstellungLesen();
    if (!e.useTel) {
        FWaehlen::NummerWaehlen(main, praefix + nummer, name, adresse, ansprechpartner);
        return;
    }
    // Only an open line knows the workstation's own country and area code.
    const TTapi& tapi = FWaehlen::Tapi();
    const bool leitung = tapi.LineActive();
    // The prefix is added after the cleaning, so its own characters survive: a prefix "0-" keeps
    // its hyphen.
    const QString n = praefix
                      + TelNummerBereinigen(DialableExpandNumber(nummer, leitung ? tapi.Landesvorwahl() : QString(),
                                                                 leitung ? tapi.Ortsvorwahl() : QString()));
    // A start that fails is said, so the user does not wait for a call that never comes.
    if (e.command != QLatin1String("tel://")) {
        if (!TelProgrammStarten()(e.command, TelArgumente(e.param, n)))
            UiServices().MessageDlg(QStringLiteral("Das Wählprogramm \"%1\" konnte nicht gestartet werden.").arg(e.command), mtWarning,
                                    mbOKOnly, 0);
        return;
    }
    if (!TelLinkOeffnen()(QStringLiteral("tel://") + n))
        UiServices().MessageDlg(QStringLiteral("Die Nummer %1 konnte nicht gewählt werden.").arg(n), mtWarning, mbOKOnly, 0);
}

// Without neu a filled list is kept as it is, so later changes to addresses appear only after a
// call with neu set. An empty list is filled in either case.
void TelefonListeFuellen(bool neu)
{
    TPhoneLookup* liste = TPhoneLookup::glbPhoneLookup();
    if (!neu && liste->GetCount() > 0)
        return;
    // The list must be emptied first, since both loops below only add and a refill would otherwise
    // enter everything again.
    liste->Clear();
    TBaseAnsprechpartner a;
    a.GetPB()->SetStatusFilter({4, 9});
    // Starting from the smallest possible id puts the whole table ahead of the walk, negative ids
    // included; it ends at the first status other than 0.
    a.SetKeyID(std::numeric_limits<int32_t>::min());
    a.GetPB()->Get(9);
    while (a.GetPB()->status() == 0) {
        // Each of the contact's four numbers becomes its own entry, carrying the address id as
        // well as the contact's id, so a number leads to both.
        const QString adresse = QString::number(a.fAdresse_ID), id = QString::number(a.fID);
        for (const QString& n : {a.LTelefon(), a.LTelefon_mobil(), a.LTelefon_privat(), a.LFax()})
            liste->AddEx(n.trimmed(), adresse, id, a.LVorname().trimmed(), a.LNachname().trimmed(), QString(), QString(), QString(), id);
        a.GetPB()->Next();
    }
    TBaseAdresse ad;
    ad.GetPB()->SetStatusFilter({4, 9});
    ad.SetKeyID(std::numeric_limits<int32_t>::min());
    ad.GetPB()->Get(9);
    while (ad.GetPB()->status() == 0) {
        // Entries from the address itself have an empty third argument, as no contact belongs to
        // them.
        for (const QString& n : {ad.LTelefon_1(), ad.LTelefon_2(), ad.LFax()})
            liste->Add(n.trimmed(), QString::number(ad.fID), QString());
        ad.GetPB()->Next();
    }
}

// Only country, area and subscriber number are rebuilt; the last two parsed parts are dropped
// before translation. A number that is not canonical is translated as typed.
QString TapiWaehlNummer(const QString& nummer, const TTapi& tapi)
{
    // The canonical parts go in with their bounds, so that the own country and area drop out.
    QString cc, ac, sub, sa, nm;
    const QString n = ParseCanonicalNumber(nummer, cc, ac, sub, sa, nm) ? BuildCanonicalNumber(cc, ac, sub, QString(), QString()) : nummer;
    return TranslateNumber(n, tapi.Landesvorwahl(), tapi.Ortsvorwahl());
}

// Fills a diagnostic text and the number to dial. Without telephony there are no own codes to
// translate with, so the number to dial comes back empty.
void TelefonnummerInfo(const QString& nummer, QString& info, QString& waehlbar, const TTapi* tapi)
{
    if (!tapi) {
        info = QStringLiteral("no TAPI");
        waehlbar.clear();
        return;
    }
    QString cc, ac, sub, sa, nm;
    const bool kanonisch = ParseCanonicalNumber(nummer, cc, ac, sub, sa, nm);
    // Must be set before info is put together, because the text quotes it in its last line.
    waehlbar = TapiWaehlNummer(nummer, *tapi);
    info = QStringLiteral("CC: ") + tapi->Landesvorwahl() + QStringLiteral(" AC: ") + tapi->Ortsvorwahl() + QStringLiteral("\r\n")
           + QStringLiteral("Canonical ") + (kanonisch ? QStringLiteral("ja") : QStringLiteral("nein")) + QStringLiteral(" cc: ") + cc
           + QStringLiteral(" ac: ") + ac + QStringLiteral(" sub: ") + sub + QStringLiteral(" sa: ") + sa + QStringLiteral(" nm: ") + nm
           + QStringLiteral("\r\n") + QStringLiteral("dial: \"") + waehlbar + QStringLiteral("\"");
}

// With no active line a null pointer is passed on, which gives "no TAPI" and an empty number to
// dial.
void TelefonnummerInfo(const QString& nummer, QString& info, QString& waehlbar)
{
    // The process's telephony counts only while its line is open; the tel: link stand-in never is.
    const TTapi& tapi = FWaehlen::Tapi();
    TelefonnummerInfo(nummer, info, waehlbar, tapi.LineActive() ? &tapi : nullptr);
}

// A null contact is allowed: the browse then opens for the address without being moved to an
// entry.
void ZeigeAnsprechpartner(const TBaseAdresse& adresse, TBaseAnsprechpartner* ansprechpartner, TFormBase* aufrufer)
{
    if (aufrufer && !aufrufer->IsModal()) {
        auto* b = static_cast<TfmAnsprechpartnerB*>(
            TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<TfmAnsprechpartnerB>(), TApplication::Instance().MainForm()));
        b->SetfuerAdresse(&adresse);
        b->Show();
        // The list is moved to the contact after Show, using the key of the browse's current sort
        // order.
        if (ansprechpartner)
            b->lvData->AlignList(b->GetKeyNo(), ansprechpartner->ExtractToKeyBuffer(uint8_t(b->GetKeyNo())));
        aufrufer->AddDependentChild(b);
        return;
    }
    // The modal window is owned here and destroyed on return. Its starting position has to be set
    // before it is shown, because the call below returns only when the selection is over.
    std::unique_ptr<TfmAnsprechpartnerB> b(TFormBaseBrowse::CreateAsSelect<TfmAnsprechpartnerB>(TApplication::Instance().MainForm(), bsBrowse));
    b->SetfuerAdresse(&adresse);
    if (ansprechpartner)
        b->SetKeyBuffer(ansprechpartner->ExtractToKeyBuffer(uint8_t(b->GetKeyNo())));
    b->ShowModalByKeySelect(QRect());
}

// Returns the window only when it is modeless; the pointer is then for the caller to use, not to
// delete on this function's behalf. Otherwise the window is gone on return and the answer is null.
TfmAdresseD* ZeigeAdresse(const TBaseAdresse& adresse, TFormBase* aufrufer)
{
    const bool modeless = aufrufer && !aufrufer->IsModal();
    TfmAdresseD* d = modeless ? TFormBaseDetail::CreateModless<TfmAdresseD>(aufrufer, aufrufer)
                              : TFormBaseDetail::CreateForParent<TfmAdresseD>(TApplication::Instance().MainForm(), nullptr);
    // Takes ownership in the modal case only; holding a modeless window here would destroy it as
    // soon as the function ends.
    std::unique_ptr<TfmAdresseD> modal(modeless ? nullptr : d);
    if (modeless)
        aufrufer->AddDependentChild(d);
    // MakeKeyID sets both the key number and the buffer; the window needs the two together, before
    // ShowData, to load this address.
    int8_t k = 0;
    TBaseAdresse::MakeKeyID(k, d->keyBuffer, adresse.fID);
    d->keyNo = uint8_t(k);
    // The caller's screen is preferred, so that with several monitors the window is placed
    // relative to the one in use. The primary screen may be null, and then no position is set.
    QScreen* bildschirm = aufrufer && aufrufer->screen() ? aufrufer->screen() : QGuiApplication::primaryScreen();
    if (bildschirm)
        d->SetTopLeftPt(bildschirm->availableGeometry().bottomRight());
    d->ShowData(dmChange);
    return modeless ? d : nullptr;
}
