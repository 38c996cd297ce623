// The German advance VAT return as the ELSTER user data for manual upload: the codes of the
// German form computed from the return's items, in the namespace of the return's year.
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAXmlSchreiber.h"

#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>


#include <memory>

// The maker's ELSTER manufacturer number, a setting of the build.
#ifndef QK_ELSTER_HERSTELLER
#define QK_ELSTER_HERSTELLER "00000"
#endif

QString ElsterNamensraum(int jahr)
{
    if (jahr < 2021)
        return QStringLiteral("http://www.elster.de/2002/XMLSchema");
    return QStringLiteral("http://finkonsens.de/elster/elsteranmeldung/ustva/v%1").arg(jahr);
}

namespace {

QString ganz(Currency c)
{
    const int64_t raw = c.Raw();
    const int64_t e = Currency::Scale;
    return QString::number((raw >= 0 ? raw + e / 2 : raw - e / 2) / e);
}

} // namespace

std::vector<std::pair<QString, QString>> TUVABerechnung::ElsterKennzahlen()
{
    TUVAData& d = FUVAData;
    const int jahrVon = d.von / 100;
    const int jahrBis = d.bis / 100;
    auto net = [&](int code, int rate = -1) { return d.SummeUVADetail(true, ulaAlle, Currency(rate), code, maUmsatzsteuer); };
    auto taxOut = [&](int code, int rate = -1) { return d.SummeUVADetail(false, ulaAlle, Currency(rate), code, maUmsatzsteuer); };
    auto taxIn = [&](int code) { return d.SummeUVADetail(false, ulaAlle, Currency(-1), code, maVorsteuer); };
    std::vector<std::pair<QString, QString>> kz;
    auto ganzKz = [&](const char* k, Currency v) {
        if (v != Currency())
            kz.emplace_back(QString::fromLatin1(k), ganz(v));
    };
    auto centKz = [&](const char* k, Currency v, bool immer = false) {
        if (v != Currency() || immer)
            kz.emplace_back(QString::fromLatin1(k), UVAKzText(v));
    };
    kz.emplace_back(QStringLiteral("09"), QStringLiteral(QK_ELSTER_HERSTELLER));
    if (d.Berichtigte_UVA)
        ganzKz("10", Currency(1));
    ganzKz("21", net(52));
    if (d.ichUebermittleRechnungen)
        ganzKz("22", Currency(1));
    ganzKz("35", net(1) - net(1, 19) - net(1, 7) - (jahrVon >= 2023 ? net(1, 0) : Currency()));
    centKz("36", taxOut(1) - taxOut(1, 19) - taxOut(1, 7));
    centKz("39", taxIn(39));
    const struct {
        const char* k;
        int code;
    } netto41[] = {{"41", 10}, {"42", 51}, {"43", 5}, {"44", 15}, {"45", 50}, {"46", 46}};
    for (const auto& n : netto41)
        ganzKz(n.k, net(n.code));
    centKz("47", taxOut(46));
    ganzKz("48", net(48));
    ganzKz("49", net(20));
    if (jahrBis <= 2018) {
        ganzKz("52", net(30));
        centKz("53", taxOut(30));
    }
    centKz("59", taxIn(21));
    ganzKz("60", net(32) + (jahrBis > 2018 ? net(68) : Currency()));
    centKz("61", taxIn(10));
    centKz("62", taxIn(5));
    centKz("63", taxIn(20));
    centKz("64", taxIn(30));
    centKz("66", taxIn(1) + taxIn(16));
    centKz("67", taxIn(36) + taxIn(45) + taxIn(34) + taxIn(78) + taxIn(15));
    if (jahrBis <= 2018)
        ganzKz("68", net(68));
    centKz("69", taxOut(37) + taxOut(31));
    ganzKz("73", net(34));
    centKz("74", taxOut(34));
    ganzKz("76", net(26));
    ganzKz("77", net(25));
    if (jahrBis <= 2018) {
        ganzKz("78", net(78));
        centKz("79", taxOut(78));
    }
    centKz("80", taxOut(26));
    ganzKz("81", net(1, 19));
    centKz("83", d.Summe() ? d.Summe()->InternBetragPri() : Currency(), true);
    ganzKz("84", net(36) + net(38) + (jahrBis > 2018 ? net(30) + net(78) : Currency()));
    centKz("85", taxOut(36) + taxOut(38) + (jahrBis > 2018 ? taxOut(30) + taxOut(78) : Currency()));
    ganzKz("86", net(1, 7));
    if (jahrVon >= 2023)
        ganzKz("87", net(1, 0));
    ganzKz("89", net(40, 19));
    if (jahrVon >= 2023)
        ganzKz("90", net(40, 0));
    ganzKz("91", net(35));
    ganzKz("93", net(40, 7));
    ganzKz("94", net(41));
    ganzKz("95", net(40) - net(40, 7) - net(40, 19) - (jahrVon >= 2023 ? net(40, 0) : Currency()));
    centKz("96", taxOut(41));
    centKz("98", taxOut(40) - taxOut(40, 7) - taxOut(40, 19));
    // The codes go in the order of their numbers.
    std::stable_sort(kz.begin(), kz.end(), [](const auto& a, const auto& b) { return a.first.toInt() < b.first.toInt(); });
    return kz;
}

QByteArray TUVABerechnung::ErstelleElsterManuell()
{
    TUVAData& d = FUVAData;
    THausfinanzamt* hf = d.Hausfinanzamt();
    TBaseFinanzamt* fa = hf->LFinanzamt();
    if (!fa || hf->fFinanzamt_ID == 0)
        throw Exception(QStringLiteral("Die Finanzamtnummer im Hausfinanzamt fehlt!"));
    const int jahr = d.von / 100;
    const QString bufa = NurZiffern(fa->LFA_Nummer() + fa->LFA_Nummer_Neu());
    const QString stnr = NurZiffern(hf->LSteuernummer()).right(8);
    const QString zeitraum = d.von == d.bis ? QStringLiteral("%1").arg(d.bis % 100, 2, 10, QLatin1Char('0'))
                                            : QString::number((d.bis % 100) / 3 + 40);
    QString firma, strasse, plz, ort, telefon, email, land;
    bool deutsch = false;
    if (firmenStamm) {
        QStringList namen;
        for (const QString& n : {firmenStamm->LName_1(), firmenStamm->LName_2(), firmenStamm->LName_3()})
            if (!n.trimmed().isEmpty())
                namen << n.trimmed();
        firma = namen.join(u' ');
        strasse = firmenStamm->LStrasse().trimmed();
        plz = firmenStamm->LPlz().trimmed();
        ort = firmenStamm->LOrt().trimmed();
        telefon = firmenStamm->LTelefon().trimmed();
        email = firmenStamm->LE_Mail().trimmed();
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(firmenStamm->fNation_ID);
        n.GetPB()->Curr();
        if (n.GetPB()->status() == 0) {
            land = n.LBezeichnung().trimmed().left(20);
            deutsch = n.LInterne_Zuordnung_Nr() == lrDeutschland;
        }
    }
    const QString anmeldename = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LName().trimmed() : QString();

    TUVAXmlSchreiber x("ISO-8859-15", "no");
    x.start("Anmeldungssteuern");
    x.attribut("xmlns", ElsterNamensraum(jahr));
    if (jahr < 2021) {
        x.attribut("art", QStringLiteral("UStVA"));
        x.attribut("version", QString::number(jahr) + QStringLiteral("01"));
    } else {
        x.attribut("version", QString::number(jahr));
    }
    x.start("DatenLieferant");
    x.element("Name", anmeldename);
    x.element("Strasse", strasse);
    x.element("PLZ", plz);
    x.element("Ort", ort);
    x.element("Telefon", telefon);
    x.element("Email", email);
    x.ende();
    if (jahr < 2021)
        x.element("Erstellungsdatum", QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    x.start("Steuerfall");
    x.start("Unternehmer");
    x.element("Bezeichnung", firma);
    x.element("Str", strasse);
    x.element("Ort", ort);
    x.element(deutsch ? "PLZ" : "AuslandsPLZ", plz);
    x.element("Land", land);
    x.element("Telefon", telefon);
    x.element("Email", email);
    x.ende();
    x.start("Umsatzsteuervoranmeldung");
    x.element("Jahr", QString::number(jahr));
    x.element("Zeitraum", zeitraum);
    x.element("Steuernummer", bufa + u'0' + stnr);
    for (const auto& [code, wert] : ElsterKennzahlen()) {
        const QByteArray name = "Kz" + code.toLatin1();
        x.element(name.constData(), wert);
    }
    x.ende();
    x.ende();
    x.ende();
    return x.fertig();
}

bool TUVABerechnung::ErstelleExportFilesDE()
{
    TUVAData& d = FUVAData;
    const QByteArray manuell = ErstelleElsterManuell();
    const QString ordner = UVAFinanzOnlineOrdner();
    const QString name = ordner + QStringLiteral("UVDE%1%2").arg(d.bis / 100, 4, 10, QLatin1Char('0')).arg(d.bis % 100, 2, 10, QLatin1Char('0'));
    UVADateiSchreiben(name + QStringLiteral("_ONLINE.xml"), manuell);
    UVAXMLFileName = name + QStringLiteral("_ONLINE.xml");
    if (!QFile::exists(ordner + QStringLiteral("CERT.pfx")))
        return false;
    // The transfer kit is bound at run time once it is there; until then the manual file is the way.
    UiServices().MessageDlg(QStringLiteral("Die ELSTER-Übermittlung ist in dieser Version noch nicht verfügbar. Die Datei ")
                                + QDir::toNativeSeparators(UVAXMLFileName)
                                + QStringLiteral(" kann unter \"Mein ELSTER\" hochgeladen werden."),
                            mtInformation, MsgBtn(mbOK), 0);
    return false;
}
