// The DATEV EXTF, CSV and RZL converters on booking files of N lines over 2,000 expense accounts, each paid
// from the bank: the conversion into Journal.txt against a raw read, split and write of the same
// file (the floor any converter stands on), and the conversion with its import into a fresh book
// against the booking import of the same intermediate file written beforehand. The engine reads
// of one conversion are counted per distinct account of the file. Every subject runs beside its
// baseline in one process.
//
// N defaults to 100,000 lines; QK_BENCH_ZEILEN="20000" runs other sizes.
//
// The BMD NTCS interface on an export of N lines (vouchers of an expense line and its bank line,
// each naming only its own account) against the same floor, its engine calls counted per distinct
// account; and its grouping of lines into vouchers with every line on one date in scattered
// order, 100,000 lines against 10,000. The Lexware split journal against the same floor.
//
// The further interfaces (RZL payroll, RZL audit data, HS Finanzwesen DF2, JetFIBU, LGL, the BMD and
// SWS asset lists, S8 AS400) on files of
// N lines of the same bookings in their own formats, one table, each against the raw read, split
// (at its own separator) and write of its file.
//
// The clean-up of the transit account 9999 over V vouchers (each two lines that meet on 9999, and
// one voucher of V / 10 lines whose 9999 postings cancel only at its end) against one walk of all
// journal lines with their movements over the same book; V defaults to 50,000 and 100,000
// (QK_BENCH_BELEGE="5000,10000" runs other sizes).

#include "bench/BenchAufrufe.h"
#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/converters/BmdNtcsKonverter.h"
#include "app/converters/FBelegartUebersetzung.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/Transitkonto.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/converters/framework/VtlImporte.h"

#include "base/forms/UiServices.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <map>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kKonten = 2000;

// A fresh book with the 2,000 expense accounts 4000 to 5999 of the batch (four digits: the
// batch's account length) beside the bank 2800.
struct KbLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
    KbLauf()
    {
        for (int i = 0; i < kKonten; ++i)
            BenchSachkonto(QByteArray::number(4000 + i).constData(), saAufwand);
        // A batch of closing entries takes the document type "BB" whatever the options (which
        // live in the system database the benchmark does not open).
        qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
            b.fCode = 2;
            b.SBezeichnung(QStringLiteral("BB"));
            b.fBelegnummerNumerisch = false;
        });
    }
};

QTemporaryDir* g_ordner = nullptr;

QString kbPfad(const QString& name) { return g_ordner->filePath(name); }

// The batch: DATEV header, column headings, then n lines of whole and odd cents on the expense
// accounts in turn, against the bank, one voucher number per line.
QString kbStapel(int n)
{
    const QString datei = kbPfad(QStringLiteral("EXTF_Bench_%1.csv").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    d += "\"EXTF\";700;21;\"Buchungsstapel\";13;20240101120000000;;\"RE\";\"\";\"\";1001;12345;20240101;4;20240101;20241231;\"Abschlussbuchungen\";\"\";1;0;0;\"EUR\";;\"\";;;\"\"\r\n";
    d += "Umsatz;Soll/Haben;WKZ;Kurs;Basisumsatz;WKZ Basis;Konto;Gegenkonto;BU;Belegdatum;Belegfeld 1;Belegfeld 2;Skonto;Buchungstext\r\n";
    for (int i = 0; i < n; ++i) {
        QStringList f(116);
        const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
        f[0] = QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar(u'0'));
        f[1] = QStringLiteral("\"S\"");
        f[2] = QStringLiteral("\"EUR\"");
        f[6] = QString::number(4000 + i % kKonten);
        f[7] = QStringLiteral("2800");
        f[8] = QStringLiteral("\"\"");
        f[9] = QStringLiteral("%1%2").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0'));
        f[10] = QStringLiteral("\"B%1\"").arg(i + 1);
        f[13] = QStringLiteral("\"Aufwand %1\"").arg(i % 97);
        d += StrToAnsi(f.join(u';')) + "\r\n";
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the batch");
    return datei;
}

// The converter's work folder starts empty on every run: its list of converted files would
// otherwise pass the batch over.
QString kbArbeit()
{
    QDir(ProgImportOrdnerUSR).removeRecursively();
    QDir().mkpath(ProgImportOrdnerUSR);
    const QString tmp = kbPfad(QStringLiteral("tmp"));
    QDir(tmp).removeRecursively();
    return tmp;
}

std::unique_ptr<TBaseVtlImportConverter> kbKonverter(const QString& stapel, const QString& name = QStringLiteral("DATEV EXTF CSV"), int slot = 0)
{
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(name);
    if (!k)
        throw std::runtime_error(name.toStdString() + " is not registered");
    k->InitImportFileConfigs();
    // "@": the folder's batches without the options form, as the unattended runs convert them.
    k->SetInputFileName(slot, name == QLatin1String("DATEV EXTF CSV") ? u'@' + stapel : stapel);
    k->SetTmpOutputDir(kbArbeit());
    return k;
}

// The same bookings for the CSV interface: header names, net, VAT at 20 %, expense against bank.
QString kbCsv(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1.csv").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "RECHNUNGSNUMMER;RECHNUNGSDATUM;NETTOBETRAG;MWSTBETRAG;MWSTPROZENT;SOLLKONTO;HABENKONTO;BELEGART;BUCHUNGSTEXT\r\n";
    for (int i = 0; i < n; ++i) {
        const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
        d += QStringLiteral("B%1;%2.%3.2024;%4,%5;0;0;%6;2800;BB;Aufwand %7\r\n")
                 .arg(i + 1)
                 .arg(1 + i % 28, 2, 10, QChar(u'0'))
                 .arg(1 + i % 12, 2, 10, QChar(u'0'))
                 .arg(cent / 100)
                 .arg(cent % 100, 2, 10, QChar(u'0'))
                 .arg(4000 + i % kKonten)
                 .arg(i % 97)
                 .toLatin1();
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the CSV file");
    return datei;
}

// An RZL booking file of n lines: vouchers of a total line and one part line, expense against bank.
QString kbRzl(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1.asc").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n / 2; ++i) {
        const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
        const QString betrag = QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar(u'0'));
        const QString tag = QStringLiteral("%1%2").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0')) + QStringLiteral("2024");
        const QString konto = QString::number(4000 + i % kKonten);
        d += QStringLiteral("2800;%1;;%2;;EUR;;%3;0;;;;;BB;B%4;;;;;;;;;Aufwand %5\r\n").arg(konto, tag, betrag).arg(i + 1).arg(i % 97).toLatin1();
        d += QStringLiteral("%1;2800;;%2;;EUR;%3;;0;;;;;BB;B%4;;0;;;;;;;Aufwand %5\r\n").arg(konto, tag, betrag).arg(i + 1).arg(i % 97).toLatin1();
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the RZL file");
    return datei;
}

// A BMD NTCS booking export of n lines: per voucher the expense line (debit) and the bank line
// (credit), each naming only its own account, so the bank line is the voucher's counter line.
QString kbNtcs(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1.csv").arg(n) + QStringLiteral(".ntcs"));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi\r\n"
                   "satzart;konto;gkonto;belegnr;belegdatum;buchdatum;bucod;betrag;steuer;prozent;steucod;buchsymbol;gegenbuchkz;periode;text\r\n";
    for (int i = 0; i < n / 2; ++i) {
        const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
        const QString betrag = QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar(u'0'));
        const QString tag = QStringLiteral("%1.%2.2024").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0'));
        const QString konto = QString::number(4000 + i % kKonten);
        d += QStringLiteral("0;%1;2800;%2;%3;%3;1;%4;0,00;0;;BA;O;;Aufwand %5\r\n").arg(konto).arg(i + 1).arg(tag, betrag).arg(i % 97).toLatin1();
        d += QStringLiteral("0;2800;%1;%2;%3;%3;2;-%4;0,00;0;;BA;O;;Bank\r\n").arg(konto).arg(i + 1).arg(tag, betrag).toLatin1();
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the NTCS file");
    return datei;
}

// A Lexware split journal of n lines: per voucher its line (bank as debit account) and one split
// line on an expense account.
QString kbLexware(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1.lex").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n / 2; ++i) {
        const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
        const QString betrag = QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar(u'0'));
        const QString tag = QStringLiteral("%1.%2.2024").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0'));
        d += QStringLiteral("%1;BB;B%2;Aufwand %3;%4;2800\r\n").arg(tag).arg(i + 1).arg(i % 97).arg(betrag).toLatin1();
        d += QStringLiteral(";;;;%1;;%2\r\n").arg(betrag).arg(4000 + i % kKonten).toLatin1();
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the Lexware file");
    return datei;
}

// The amount in cents of booking i in the decimal comma, and its date as day and month.
QString kbBetrag(int i)
{
    const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
    return QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar(u'0'));
}
QDate kbTag(int i) { return QDate(2024, 1 + i % 12, 1 + i % 28); }

void kbSchreiben(const QString& datei, const QByteArray& d)
{
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error(("cannot write " + datei).toStdString());
}

// RZL's audit-data journal export: header names, then n untyped-circle bookings "2" of an
// expense against the bank (no document circle, so the first pass has nothing to create).
QString kbGdpdu(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1_gdpdu.txt").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "Buchungsart;Belegkreis;Beleg;Buchungsdatum;Konto;Gegenkonto;Soll;Haben;VSt;MWSt;Steuercode;USt-Code;OP-Nummer;Text\r\n";
    for (int i = 0; i < n; ++i)
        d += QStringLiteral("2;;B%1;%2;%3;2800;%4;;;;;0;;Aufwand %5\r\n")
                 .arg(i + 1)
                 .arg(kbTag(i).toString(QStringLiteral("dd.MM.yyyy")))
                 .arg(4000 + i % kKonten)
                 .arg(kbBetrag(i))
                 .arg(i % 97)
                 .toLatin1();
    kbSchreiben(datei, d);
    return datei;
}

// An HS Finanzwesen DF2 export of n complete bookings (both accounts), quoted and comma-separated.
QString kbDf2(int n)
{
    const QString datei = kbPfad(QStringLiteral("BENCH_%1.DF2").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        QStringList f(28);
        f[0] = QStringLiteral("$AF1BG1");
        f[1] = QStringLiteral("1");
        f[3] = QString::number(i + 1);
        f[4] = kbTag(i).toString(QStringLiteral("dd.MM.yyyy"));
        f[5] = QString::number(4000 + i % kKonten);
        f[6] = QStringLiteral("2800");
        f[7] = kbBetrag(i);
        f[9] = QStringLiteral("RE%1").arg(i + 1);
        f[13] = QStringLiteral("Aufwand %1").arg(i % 97);
        f[16] = QStringLiteral("30");
        f[27] = QStringLiteral("EUR");
        d += (u'"' + f.join(QStringLiteral("\",\"")) + u'"').toLatin1() + "\r\n";
    }
    kbSchreiben(datei, d);
    return datei;
}

// A JetFIBU booking file of n lines: per voucher its head and the debit and credit account lines.
QString kbJetfibu(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1_jetfibu.asc").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "JETFIBU VERSION=8 FELDTRENNUNG=;\r\nBUCHUNGEN\r\n";
    for (int i = 0; i < n / 3; ++i) {
        QStringList b(30);
        b[0] = QStringLiteral("B");
        b[6] = QString::number(i + 1).rightJustified(6, u'0');
        b[7] = kbTag(i).toString(QStringLiteral("ddMMyyyy"));
        b[12] = QStringLiteral("BB");
        d += b.join(u';').toLatin1() + "\r\n";
        for (int seite = 0; seite < 2; ++seite) {
            QStringList k(45);
            k[0] = QStringLiteral("K");
            k[7] = QString::number(seite == 0 ? 4000 + i % kKonten : 2800).rightJustified(9, u'0');
            k[9] = QString::number(seite);
            k[12] = QStringLiteral("Aufwand %1").arg(i % 97);
            k[20] = u' ' + kbBetrag(i);
            k[22] = QStringLiteral(" 0,00");
            d += k.join(u';').toLatin1() + "\r\n";
        }
    }
    kbSchreiben(datei, d);
    return datei;
}

// An LGL journal of n lines: per voucher its bank line and one expense line.
QString kbLgl(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1_lgl.csv").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "BELART;BELDAT;FBELNR;JKNR;JTXT;JBETR;JSTBETR;JSTPROZ;JSH;KST\r\n";
    for (int i = 0; i < n / 2; ++i) {
        d += QStringLiteral("BB;%1;B%2;2800;Bank;;;;;\r\n").arg(kbTag(i).toString(QStringLiteral("dd.MM.yyyy"))).arg(i + 1).toLatin1();
        d += QStringLiteral(";;;%1;Aufwand %2;%3;0;0;S;\r\n").arg(4000 + i % kKonten).arg(i % 97).arg(kbBetrag(i)).toLatin1();
    }
    kbSchreiben(datei, d);
    return datei;
}

// A BMD asset list of n assets with their opening values, header names as BMD writes them.
QString kbBmdAfa(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1_afa.csv").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "Kto-Nr;Inv-Nr1;Nr;1. Bezeichnung;2. Bezeichnung;Ansch-Dat;Inb-Dat;AW-Anf;Zugang;BWAnf;AW-Ende;BW-Ende;AW-Abgang;NDauer;AfAProz;AfAkumAnf;"
                   "AfAkumEnde;IFBProz;IFBAnf;AIFBAnf;IFBZugang;IFBEnde;Versichwert;Lieferant;Ort;Strasse;BRGWGAnf;BRGWGEnde;BRGesAnf;BRGesEnde\r\n";
    for (int i = 0; i < n; ++i) {
        const QString tag = QDate(2020, 1 + i % 12, 1 + i % 28).toString(QStringLiteral("dd.MM.yyyy"));
        d += QStringLiteral("%1;A%2;%3;Anlage %4;;%5;%5;%6;0;%6;%6;%6;0;10;10;0;0;;;;;;;;;;0;0;0;0\r\n")
                 .arg(400 + i % 50)
                 .arg(i / 1000)
                 .arg(i % 1000)
                 .arg(i % 97)
                 .arg(tag, kbBetrag(i))
                 .toLatin1();
    }
    kbSchreiben(datei, d);
    return datei;
}

// SWS assets: n / 2 assets in the asset list and their n / 2 depreciation lines in "AFAJour.txt"
// beside it (the converter reads both), tab-separated.
QString kbSwsAfaOrdner(int n)
{
    const QString ordner = kbPfad(QStringLiteral("swsafa_%1").arg(n));
    QDir().mkpath(ordner);
    return ordner;
}
QString kbSwsAfaJournal(int n) { return kbSwsAfaOrdner(n) + QStringLiteral("/AFAJour.txt"); }
QString kbSwsAfa(int n)
{
    const QString datei = kbSwsAfaOrdner(n) + QStringLiteral("/anlagen.txt");
    if (QFile::exists(datei))
        return datei;
    QByteArray stamm = "Inventar\tKontoSach\tKontoLief\tBezeichnung1\tBezeichnung2\tAnschaffung\tInbetriebnahme\tNutzungsdauer\tAFAProzent\tNameLief\r\n";
    QByteArray jour = "BUSymbol\tBUDatum\tInventar\tBuchwertLFD\tAFAGesamt\r\n";
    for (int i = 0; i < n / 2; ++i) {
        const QString tag = QDate(2020, 1 + i % 12, 1 + i % 28).toString(QStringLiteral("dd.MM.yyyy"));
        stamm += QStringLiteral("A%1\t0%2\t\tAnlage %3\t\t%4\t%4\t10\t10\t\r\n").arg(i + 1).arg(400 + i % 50).arg(i % 97).arg(tag).toLatin1();
        jour += QStringLiteral("2\t31.12.2024\tA%1\t%2\t100,00\r\n").arg(i + 1).arg(kbBetrag(i)).toLatin1();
    }
    kbSchreiben(kbSwsAfaJournal(n), jour);
    kbSchreiben(datei, stamm);
    return datei;
}

// An S8 AS400 booking file of n fixed-position document records, each an expense against the
// bank with its amount in zoned digits.
QString kbS8(int n)
{
    const QString datei = kbPfad(QStringLiteral("Bench_%1_s8.txt").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        QString z(300, u' ');
        const auto setze = [&](int pos, const QString& w) { z.replace(pos - 1, w.size(), w); };
        setze(56, QStringLiteral("F"));
        setze(71, kbTag(i).toString(QStringLiteral("yyyyMMdd")));
        setze(79, QStringLiteral("B%1").arg(i + 1));
        setze(92, QStringLiteral("BB"));
        setze(169, QString::number(4000 + i % kKonten).rightJustified(10, u'0'));
        setze(180, QStringLiteral("0000002800"));
        setze(190, QStringLiteral("S"));
        setze(191, QString::number(1 + (int64_t(i) * 7919) % 500000).rightJustified(15, u'0'));
        setze(206, QStringLiteral("EUR"));
        setze(246, QStringLiteral("Aufwand %1").arg(i % 97));
        setze(282, QStringLiteral("00"));
        setze(284, QString(15, u'0'));
        d += z.toLatin1() + "\r\n";
    }
    kbSchreiben(datei, d);
    return datei;
}

// A file of our own interface of n booking lines (tab-separated), each an expense against the
// bank under the foreign document type "XB" that the translation form turns into "BB".
QString kbVeltara(int n)
{
    // a folder per size: the interface names its output after the input
    const QString ordner = kbPfad(QStringLiteral("veltara_%1").arg(n));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Buchungen.txt");
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        TVtlBewImportLine l;
        l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(kbTag(i)));
        l.Set(QStringLiteral("Belegart"), QStringLiteral("XB"));
        l.Set(QStringLiteral("Belegnummer"), QStringLiteral("B%1").arg(i + 1));
        l.Set(QStringLiteral("Soll_Konto"), QString::number(4000 + i % kKonten));
        l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("2800"));
        l.SetBetrag(QStringLiteral("Brutto"), Currency::FromRaw((1 + (int64_t(i) * 7919) % 500000) * 100));
        l.SetMwstProzent(Currency());
        l.Set(QStringLiteral("Buchungstext"), QStringLiteral("Aufwand %1").arg(i % 97));
        d += StrToAnsi(l.GetasString()) + "\r\n";
    }
    kbSchreiben(datei, d);
    return datei;
}

// An SAP folder of n invoice records in fixed positions between the "000" and "999" records, each
// of one customer, 20 % VAT, its net on revenue kind 1, in euros.
QString kbSapFeld(QString z, int pos, const QString& w) { return z.replace(pos - 1, w.size(), w); }
QString kbSapCent(int64_t cent, int breite) { return QString::number(cent).rightJustified(breite, u' '); }
QString kbSap(int n)
{
    const QString ordner = kbPfad(QStringLiteral("sap_%1").arg(n));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/A_RECHNUNGEN.TXT");
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "000KOPF\r\n";
    for (int i = 0; i < n; ++i) {
        const int64_t netto = 1 + (int64_t(i) * 7919) % 500000, mwst = (netto * 20 + 50) / 100;
        QString z(900, u' ');
        z = kbSapFeld(z, 1, QStringLiteral("100"));
        z = kbSapFeld(z, 41, kbTag(i).toString(QStringLiteral("ddMMyyyy")));
        z = kbSapFeld(z, 122, QStringLiteral("R%1").arg(i + 1));
        z = kbSapFeld(z, 155, QStringLiteral("EUR"));
        z = kbSapFeld(z, 219, kbSapCent(2000, 7));
        z = kbSapFeld(z, 226, QStringLiteral("  2800"));
        z = kbSapFeld(z, 328, QStringLiteral("000000000000004711"));
        z = kbSapFeld(z, 440, kbSapCent(netto + mwst, 16));
        z = kbSapFeld(z, 462, kbSapCent(netto, 31));
        z = kbSapFeld(z, 858, kbSapCent(mwst, 15));
        z = kbSapFeld(z, 874, QStringLiteral("2").rightJustified(17, u' '));
        d += z.toLatin1() + "\r\n";
    }
    d += "999ENDE\r\n";
    kbSchreiben(datei, d);
    return datei;
}

// The SAP interface's account table in its working folder, which each run's fresh import
// folder lacks.
void kbSapEinstellungen()
{
    QDir().mkpath(ProgImportOrdnerUSR + QStringLiteral("SAP"));
    kbSchreiben(ProgImportOrdnerUSR + QStringLiteral("SAP/SAPImport.cfg"), "[Sachkonto]\r\n4711_20_1=4000\r\n4711_20_2=4000\r\n4711_20_3=4000\r\n");
}

// The services the interfaces ask the user through; the translation form answered as the
// bookkeeper does: "XB" becomes "BB".
TScriptedUiScope* g_ui = nullptr;
void kbBelegartUebersetzen()
{
    g_ui->services.ExpectModal(QStringLiteral("fmBelegartUebersetzung"), [](TFormBase* f) {
        auto* u = static_cast<TfmBelegartUebersetzung*>(f);
        u->edVon1->setText(QStringLiteral("XB"));
        u->edAuf1->setText(QStringLiteral("BB"));
        u->nbOk->click();
    });
}

// The interfaces measured against the floor of their own file, in one table.
struct TKbFormat {
    const char *kurz, *name;
    int slot;
    QString (*datei)(int);
    char trenner;
    bool jahr; // reads the open fiscal year
    const char* ausgabe; // the file it writes
    int teiler;          // input lines per written line
    QString (*neben)(int) = nullptr; // a second file the interface reads beside the first
    void (*vorher)() = nullptr;      // what the user answers before each conversion
};
const TKbFormat kKbFormate[] = {
    {"RzlLohn", "RZL Schnittstelle Lohn", 0, kbRzl, ';', false, "Journal.txt", 2},
    {"RzlGdpdu", "RZL GDPDU", 0, kbGdpdu, ';', false, "Journal.txt", 1},
    {"Df2", "HS Finanzwesen (DOS) DF2", 0, kbDf2, ',', false, "Journal.txt", 1},
    {"Jetfibu", "JETFIBU Schnittstelle", 1, kbJetfibu, ';', false, "Journal.txt", 3},
    {"Lgl", "LGL Schnittstelle", 0, kbLgl, ';', false, "Journal.txt", 2},
    {"BmdAfa", "BMD AFA-Import", 0, kbBmdAfa, ';', true, "Journal.txt", 1},
    {"SwsAfa", "SWS AFA Schnittstelle", 0, kbSwsAfa, '\t', true, "AFA.DOS", 2, kbSwsAfaJournal},
    {"S8As400", "S8 AS400", 1, kbS8, ';', false, "Journal.txt", 1},
    {"VeltaraBelegart", "Veltara Schnittstelle + Belegart", 2, kbVeltara, '\t', false, "Buchungen.txt", 1, nullptr, kbBelegartUebersetzen},
    {"Sap", "Korvan SAP Schnittstelle", 0, kbSap, ';', false, "../import/SAP/Journal.txt", 1, nullptr, kbSapEinstellungen},
};

// n lines of n / 2 vouchers as the NTCS reading leaves them, all on one date, the two lines of a
// voucher far apart: line i of the file is line (i * 7919) mod n of the vouchers' order.
TVtlBewImpLineExtList kbNtcsZeilen(int n)
{
    TVtlBewImpLineExtList geordnet;
    geordnet.reserve(size_t(n));
    const TDateTime tag = TDateTime::FromDate(QDate(2024, 3, 15));
    for (int i = 0; i < n; ++i) {
        const int beleg = i / 2;
        const bool bank = i % 2 == 1;
        auto l = std::make_unique<TVtlBewImpLineExt>();
        const QString konto = QString::number(4000 + beleg % kKonten);
        // Each names its counter account too, as the export's "gkonto" column does.
        l->Set(QStringLiteral("Soll_Konto"), konto);
        l->Set(QStringLiteral("Haben_Konto"), QStringLiteral("2800"));
        l->HauptKontoArt = bank ? TVtlBewHauptKontoArt::obhkHaben : TVtlBewHauptKontoArt::obhkSoll;
        l->gegenbuchkz = TVtlBewgegenbuchkz::obgkzNurHauptkonto;
        l->Set(QStringLiteral("Belegart"), QStringLiteral("BA"));
        l->Set(QStringLiteral("Belegnummer"), QString::number(beleg + 1));
        l->SetDatum(QStringLiteral("Belegdatum"), tag);
        l->SetBetrag(QStringLiteral("Brutto"), Currency::FromRaw(100 * (1 + (int64_t(beleg) * 7919) % 500000)));
        l->Set(QStringLiteral("Buchungstext"), bank ? QStringLiteral("Bank") : QStringLiteral("Aufwand"));
        geordnet.push_back(std::move(l));
    }
    TVtlBewImpLineExtList r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        r[size_t(i)] = std::move(geordnet[size_t((int64_t(i) * 7919) % n)]);
    return r;
}

// The grouping alone: every voucher written as its expense line against the bank, one number each.
void BM_NtcsGrouping(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TVtlBewImpLineExtList lst = kbNtcsZeilen(n);
        state.ResumeTiming();
        BmdNtcs::BelegeZusammenfassen(lst, [](const QString&) { return 1; });
        state.PauseTiming();
        std::set<int64_t> nummern;
        bool gegen = true;
        for (const auto& l : lst) {
            nummern.insert(l->GetInt(QStringLiteral("Lfnd_Nr")));
            gegen = gegen && l->Get(QStringLiteral("Haben_Konto")) == QLatin1String("2800");
        }
        if (lst.size() != size_t(n / 2) || nummern.size() != size_t(n / 2) || !gegen) {
            state.SkipWithError("the grouping did not pair every expense line with its bank line");
            break;
        }
        lst.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The engine calls of each interface's last conversion.
std::map<std::string, int64_t> g_aufrufe;

// The fiscal year a conversion runs in, when it reads one (a fresh book opens none).
TBuchungsjahr* g_jahr = nullptr;
// The user's answers a conversion asks for, given before it starts.
void (*g_vorher)() = nullptr;

// One conversion of the file by the named interface, in a fresh book; the engine calls counted.
void BM_Konvertierung(benchmark::State& state, const char* name, int slot, QString (*datei)(int))
{
    const QString ein = datei(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<KbLauf>();
        auto k = kbKonverter(ein, QString::fromLatin1(name), slot);
        if (g_jahr)
            AktBuchungsJahr = g_jahr;
        if (g_vorher)
            g_vorher();
        state.ResumeTiming();
        try {
            TBenchAufrufe z;
            k->ConvertFiles();
            g_aufrufe[name] = z.Anzahl();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (k->GetVtlImportList().empty()) {
            state.SkipWithError("no importer");
            break;
        }
        // Kept for the direct import of the same intermediate file.
        QFile::remove(kbPfad(QStringLiteral("Journal_%1.txt").arg(QLatin1String(name))));
        QFile::copy(k->GetTmpOutputDir() + QStringLiteral("Journal.txt"), kbPfad(QStringLiteral("Journal_%1.txt").arg(QLatin1String(name))));
        k.reset();
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One interface of the table converting its file; the asset interfaces with the fiscal year
// of the bookings open, whose end they take their values at.
void BM_FormatKonvertierung(benchmark::State& state, const TKbFormat* f)
{
    TBuchungsjahr jahr;
    jahr.SVon_Datum(TDateTime::FromDate(QDate(2024, 1, 1)));
    jahr.SBis_Datum(TDateTime::FromDate(QDate(2024, 12, 31)));
    g_jahr = f->jahr ? &jahr : nullptr;
    g_vorher = f->vorher;
    BM_Konvertierung(state, f->name, f->slot, f->datei);
    g_vorher = nullptr;
    g_jahr = nullptr;
    AktBuchungsJahr = nullptr;
    // The last run's output holds a booking or asset line for each of the file's.
    const int n = int(state.range(0));
    int64_t zeilen = 0;
    QFile aus(kbPfad(QStringLiteral("tmp/")) + QLatin1String(f->ausgabe));
    if (aus.open(QIODevice::ReadOnly))
        while (!aus.atEnd()) {
            const QByteArray z = aus.readLine();
            zeilen += z.startsWith('J') || z.startsWith("Anlagegut");
        }
    if (zeilen != n / f->teiler) {
        const std::string t = std::string(f->name) + " wrote " + std::to_string(zeilen) + " lines of " + std::to_string(n / f->teiler);
        state.SkipWithError(t.c_str());
    }
}

// The floor: every line read, split at its separator and written again, in the same file encodings.
void BM_RawSplit(benchmark::State& state, QString (*datei)(int), char trenner, QString (*neben)(int))
{
    QStringList dateien = {datei(int(state.range(0)))};
    if (neben)
        dateien << neben(int(state.range(0)));
    int64_t felder = 0;
    for (auto _ : state) {
        TVtlTextWriter w(kbPfad(QStringLiteral("roh.txt")), true);
        for (const QString& stapel : dateien) {
            TVtlTextReader r(stapel);
            QString z;
            while (r.ReadLine(z)) {
                const QStringList f = CsvTeilen(z, QChar::fromLatin1(trenner), u'"');
                felder += f.size();
                w.WriteLine(f.join(u'\t'));
            }
        }
        w.Close();
    }
    benchmark::DoNotOptimize(felder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawReadSplitWrite(benchmark::State& state, QString (*datei)(int)) { BM_RawSplit(state, datei, ';', nullptr); }

int g_n = 0;

// Empty when the book holds one voucher per line of the batch, else what is wrong.
std::string kbPruefen()
{
    TBaseJournalHeader k;
    k.GetPB()->SetStatusFilter({4, 9});
    int64_t anzahl = 0;
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        ++anzahl;
    if (anzahl != g_n)
        return "posted " + std::to_string(anzahl) + " vouchers of " + std::to_string(g_n);
    return {};
}

void BM_ExtfConversionImport(benchmark::State& state, const char* name, int slot, QString (*datei)(int), int zeilenJeBeleg)
{
    const int n = int(state.range(0));
    g_n = n / zeilenJeBeleg;
    const QString stapel = datei(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<KbLauf>();
        auto k = kbKonverter(stapel, QString::fromLatin1(name), slot);
        state.ResumeTiming();
        try {
            k->StartImport();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (const std::string f = kbPruefen(); !f.empty()) {
            state.SkipWithError(f.c_str());
            break;
        }
        k.reset();
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The booking import of the same intermediate file, written before (by the conversion's run).
void BM_DirectImport(benchmark::State& state, const char* journalName, int zeilenJeBeleg)
{
    const int n = int(state.range(0));
    g_n = n / zeilenJeBeleg;
    const QString journal = kbPfad(QString::fromLatin1(journalName));
    if (!QFile::exists(journal)) {
        state.SkipWithError("the conversion did not run first");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<KbLauf>();
        const QString arbeit = kbArbeit();
        QDir().mkpath(arbeit);
        const QString kopie = arbeit + QStringLiteral("/Journal.txt");
        QFile::copy(journal, kopie);
        TBuchungsImportLauf imp;
        state.ResumeTiming();
        try {
            if (!BuchungsImport::ImportiereDatei(kopie, QString(), &imp))
                throw std::runtime_error(("refused vouchers: " + imp.Protokoll.join(u'\n')).toStdString());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (const std::string f = kbPruefen(); !f.empty()) {
            state.SkipWithError(f.c_str());
            break;
        }
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---------------------------------------------------------------- transit account 9999

// The transit book of PbTransitBelegeBuchen in a client of its own.
struct TbBuch {
    qktest::MandantTestDb db;
    PbBuch buch;
    int zeilen = 0;
    explicit TbBuch(int v) : zeilen(PbTransitBelegeBuchen(buch, v)) { }
};

std::map<int, std::unique_ptr<TbBuch>> g_transitBuecher;

TbBuch& transitBuch(int v)
{
    auto& b = g_transitBuecher[v];
    if (!b)
        b = std::make_unique<TbBuch>(v);
    return *b;
}

// Movements on 9999 and the expense accounts' debit minus credit, walked over all lines.
struct TbWalk {
    int zeilen = 0, bewegungen = 0;
    Currency summe;
};
TbWalk alleZeilenMitBewegungen()
{
    TbWalk w;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        ++w.zeilen;
        kb.SetKeyRJournal_Zeile(z.fID);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == z.fID; kb.GetPB()->Next()) {
            ++w.bewegungen;
            w.summe += kb.fSollbuchung ? Currency(kb.fNetto_KB) : -Currency(kb.fNetto_KB);
        }
    }
    return w;
}

void BM_JournalWalk(benchmark::State& state)
{
    TbBuch& b = transitBuch(int(state.range(0)));
    for (auto _ : state) {
        const TbWalk w = alleZeilenMitBewegungen();
        if (w.zeilen != b.zeilen) {
            state.SkipWithError("the walk did not meet every line");
            break;
        }
        benchmark::DoNotOptimize(w.summe);
    }
    state.SetItemsProcessed(state.iterations() * b.zeilen);
}

void BM_CleanUp999(benchmark::State& state)
{
    const int v = int(state.range(0));
    TbBuch& b = transitBuch(v);
    const TbWalk vorher = alleZeilenMitBewegungen();
    for (auto _ : state) {
        const Transitkonto::TBereinigung r = Transitkonto::CleanUp999(false);
        state.PauseTiming();
        // Every pair merged, the long voucher put under one header; no movement left on 9999
        // but the long voucher's none either, and debit minus credit over the book unchanged.
        const TbWalk nachher = alleZeilenMitBewegungen();
        const int gross = std::max(3, v / 10);
        if (r.Paare != v - 1 || r.Folgen != 1 || nachher.zeilen != (v - 1) + gross || nachher.summe != vorher.summe) {
            std::fprintf(stderr, "pairs %d, runs %d, lines %d (of %d), sum %s (before %s)\n", r.Paare, r.Folgen, nachher.zeilen, b.zeilen,
                         qPrintable(nachher.summe.ToString()), qPrintable(vorher.summe.ToString()));
            state.SkipWithError("the clean-up did not merge what it should");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * b.zeilen);
    g_transitBuecher.erase(v);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    QTemporaryDir ordner;
    g_ordner = &ordner;
    ProgImportOrdnerUSR = ordner.filePath(QStringLiteral("import")) + u'/';
    // The decimal comma the program fixes at start, which the CSV interface reads amounts with.
    SetNumberSeparators(u',', u'.');
    VtlImporte::Registrieren();
    Konverter::DatevExtfRegistrieren();
    Konverter::CsvRegistrieren();
    Konverter::RzlRegistrieren();
    Konverter::BmdNtcsRegistrieren();
    Konverter::LexwareRegistrieren();
    Konverter::RzlGdpduRegistrieren();
    Konverter::Df2Registrieren();
    Konverter::JetfibuRegistrieren();
    Konverter::LglRegistrieren();
    Konverter::BmdAfaRegistrieren();
    Konverter::SwsAfaRegistrieren();
    Konverter::S8As400Registrieren();
    Konverter::VeltaraBelegartRegistrieren();
    Konverter::SapRegistrieren();
    TScriptedUiScope ui;
    g_ui = &ui;
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZEILEN", {100000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_RawReadSplitWrite", BM_RawReadSplitWrite, kbStapel)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ExtfConversion", BM_Konvertierung, "DATEV EXTF CSV", 0, kbStapel)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_DirectImport", BM_DirectImport, "Journal_DATEV EXTF CSV.txt", 1)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ExtfConversionImport", BM_ExtfConversionImport, "DATEV EXTF CSV", 0, kbStapel, 1)
            ->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        // The CSV and RZL interfaces against the same floor over their own files; RZL also
        // converted and imported against the booking import of its intermediate file.
        benchmark::RegisterBenchmark("BM_RawCsv", BM_RawReadSplitWrite, kbCsv)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_CsvConversion", BM_Konvertierung, "CSV Schnittstelle", 0, kbCsv)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RawRzl", BM_RawReadSplitWrite, kbRzl)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RzlConversion", BM_Konvertierung, "RZL Schnittstelle", 1, kbRzl)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RzlDirectImport", BM_DirectImport, "Journal_RZL Schnittstelle.txt", 2)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RzlConversionImport", BM_ExtfConversionImport, "RZL Schnittstelle", 1, kbRzl, 2)
            ->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RawNtcs", BM_RawReadSplitWrite, kbNtcs)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_NtcsConversion", BM_Konvertierung, "BMD Schnittstelle NTCS", 1, kbNtcs)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RawLexware", BM_RawReadSplitWrite, kbLexware)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_LexwareConversion", BM_Konvertierung, "Lexware Schnittstelle", 0, kbLexware)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        for (const TKbFormat& f : kKbFormate) {
            benchmark::RegisterBenchmark((std::string("BM_Raw") + f.kurz).c_str(), BM_RawSplit, f.datei, f.trenner, f.neben)
                ->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark((std::string("BM_") + f.kurz + "Conversion").c_str(), BM_FormatKonvertierung, &f)
                ->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        benchmark::RegisterBenchmark("BM_NtcsGrouping", BM_NtcsGrouping)->Arg(n / 10)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_NtcsGrouping", BM_NtcsGrouping)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    const std::vector<int> belege = BenchGroessen("QK_BENCH_BELEGE", {50000, 100000});
    for (int v : belege) {
        benchmark::RegisterBenchmark("BM_JournalWalk", BM_JournalWalk)->Arg(v)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_CleanUp999", BM_CleanUp999)->Arg(v)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int v : belege) {
        const std::string t = std::to_string(v);
        reporter.PrintRatio("BM_CleanUp999/" + t + "/iterations:1/real_time", "BM_JournalWalk/" + t + "/iterations:3/real_time",
                            ("CleanUp999 / one walk of all lines with their movements, vouchers=" + t + " (target <= 4)").c_str());
    }
    if (belege.size() >= 2) {
        const std::string a = std::to_string(belege.front()), b = std::to_string(belege.back());
        reporter.PrintRatio("BM_CleanUp999/" + b + "/iterations:1/real_time", "BM_CleanUp999/" + a + "/iterations:1/real_time",
                            ("CleanUp999 vouchers=" + b + " / vouchers=" + a + " (target <= 2.2 for twice the vouchers)").c_str());
    }
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_ExtfConversion/" + t + "/iterations:3/real_time", "BM_RawReadSplitWrite/" + t + "/iterations:3/real_time",
                            ("EXTF conversion / raw read, split and write, lines=" + t + " (target <= 3)").c_str());
        reporter.PrintRatio("BM_ExtfConversionImport/" + t + "/iterations:1/real_time", "BM_DirectImport/" + t + "/iterations:1/real_time",
                            ("EXTF conversion and import / import of the same intermediate file, lines=" + t + " (target <= 1.2)").c_str());
    }
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_CsvConversion/" + t + "/iterations:3/real_time", "BM_RawCsv/" + t + "/iterations:3/real_time",
                            ("CSV conversion / raw read, split and write, lines=" + t + " (target <= 3)").c_str());
        reporter.PrintRatio("BM_RzlConversion/" + t + "/iterations:3/real_time", "BM_RawRzl/" + t + "/iterations:3/real_time",
                            ("RZL conversion / raw read, split and write, lines=" + t + " (target <= 3)").c_str());
        reporter.PrintRatio("BM_RzlConversionImport/" + t + "/iterations:1/real_time", "BM_RzlDirectImport/" + t + "/iterations:1/real_time",
                            ("RZL conversion and import / import of the same intermediate file, lines=" + t + " (target <= 1.2)").c_str());
    }
    for (int n : groessen) {
        const std::string t = std::to_string(n), z = std::to_string(n / 10);
        reporter.PrintRatio("BM_NtcsConversion/" + t + "/iterations:3/real_time", "BM_RawNtcs/" + t + "/iterations:3/real_time",
                            ("BMD NTCS conversion / raw read, split and write, lines=" + t + " (target <= 3)").c_str());
        reporter.PrintRatio("BM_LexwareConversion/" + t + "/iterations:3/real_time", "BM_RawLexware/" + t + "/iterations:3/real_time",
                            ("Lexware conversion / raw read, split and write, lines=" + t + " (target <= 3)").c_str());
        reporter.PrintRatio("BM_NtcsGrouping/" + t + "/iterations:3/real_time", "BM_NtcsGrouping/" + z + "/iterations:3/real_time",
                            ("BMD NTCS grouping on one date, scattered, lines=" + t + " / lines=" + z + " (target <= 12)").c_str());
    }
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        for (const TKbFormat& f : kKbFormate)
            reporter.PrintRatio(std::string("BM_") + f.kurz + "Conversion/" + t + "/iterations:3/real_time", std::string("BM_Raw") + f.kurz + "/" + t + "/iterations:3/real_time",
                                (std::string(f.name) + " conversion / raw read, split and write, lines=" + t + " (target <= 3)").c_str());
    }
    // The interfaces of the table look an account up once at most, never per line.
    for (const TKbFormat& f : kKbFormate)
        std::printf("engine calls of the last %s conversion: %lld over %d lines\n", f.name, (long long)g_aufrufe[f.name], groessen.back());
    std::printf("engine calls of the last BMD NTCS conversion: %lld over %d distinct accounts and %d lines\n", (long long)g_aufrufe["BMD Schnittstelle NTCS"],
                std::min(groessen.back() / 2, kKonten) + 1, groessen.back());
    // The RZL conversion looks each account up once; after that no engine call per line.
    const int rzlKonten = std::min(groessen.back() / 2, kKonten) + 1;
    std::printf("engine calls of the last RZL conversion: %lld over %d distinct accounts and %d lines\n", (long long)g_aufrufe["RZL Schnittstelle"], rzlKonten, groessen.back());
    // The distinct accounts of the last batch: its expense accounts and the bank.
    const int konten = std::min(groessen.back(), kKonten) + 1;
    std::printf("engine calls of the last conversion: %lld over %d distinct accounts, %.2f per account (target <= 2)\n", (long long)g_aufrufe["DATEV EXTF CSV"],
                konten, double(g_aufrufe["DATEV EXTF CSV"]) / konten);
    g_transitBuecher.clear();
    g_ordner = nullptr;
    benchmark::Shutdown();
    return 0;
}
