#pragma once
// One conversion of a converter of the registry on one input file, as the special import runs it
// (the delete flag set): the journal lines it wrote, its cost lines, its error and its importers.

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A converter's input in the Windows code page, CR LF after every line; its folder made first.
inline void ansiDateiSchreiben(const QString& datei, const QStringList& zeilen)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}
// The non-empty lines of a file a converter wrote.
inline QStringList ansiDateiZeilen(const QString& datei)
{
    QStringList r = AnsiToStr(qktest::readAll(datei)).split(QStringLiteral("\r\n"));
    r.removeAll(QString());
    return r;
}

// The converters of the program registered, and the decimal comma the program fixes at start;
// afterwards the registry empty and the locale's separators again.
class KonverterRegistriert : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNumberSeparators(u',', u'.');
        VtlImpCreatorMgr::Leeren();
        Konverter::AlleRegistrieren();
    }
    void TearDown() override
    {
        VtlImpCreatorMgr::Leeren();
        FollowLocaleNumberSeparators();
    }
};

// The same with a temporary folder: input files written into it, and the lines a pass of a
// converter writes read back.
class KonverterDateien : public KonverterRegistriert {
protected:
    QString datei(const QString& name, const QStringList& zeilen)
    {
        ansiDateiSchreiben(tmp.file(name), zeilen);
        return tmp.file(name);
    }
    QStringList schreiben(const std::function<void(TVtlTextWriter&)>& inhalt)
    {
        const QString aus = tmp.file(QStringLiteral("aus%1.txt").arg(++fN));
        {
            TVtlTextWriter w(aus, true);
            inhalt(w);
            w.Close();
        }
        return ansiDateiZeilen(aus);
    }
    qktest::TempFolder tmp;

private:
    int fN = 0;
};

struct TKonverterLauf {
    std::vector<TVtlBewImpLine> j;
    QStringList kore;
    QString fehler;
    size_t importe = 0;
    // The file the one journal importer deletes after its import.
    QString loeschen;
    // Every importer's kind and file to delete, in list order; the lines of "Kunde.txt".
    QStringList arten, loeschDateien, kunden;
};

// The same with a file in each slot (an empty text leaves the slot empty).
inline TKonverterLauf konverterLauf(const char* konverter, const QStringList& dateien, const QString& aus)
{
    TKonverterLauf r;
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromLatin1(konverter));
    EXPECT_NE(k, nullptr) << konverter;
    if (!k)
        return r;
    for (int i = 0; i < dateien.size(); ++i)
        k->SetInputFileName(i, dateien[i]);
    k->SetTmpOutputDir(aus);
    k->SetDeleteFiles(true);
    try {
        k->ConvertFiles();
    } catch (const Exception& e) {
        r.fehler = e.Message();
    }
    r.importe = k->GetVtlImportList().size();
    for (const auto& i : k->GetVtlImportList()) {
        r.arten << i->GetFriendlyName();
        r.loeschDateien << i->DeleteFileName;
    }
    if (QFileInfo::exists(aus + QStringLiteral("Kunde.txt")))
        r.kunden = ansiDateiZeilen(aus + QStringLiteral("Kunde.txt"));
    QFile f(aus + QStringLiteral("Journal.txt"));
    if (f.open(QIODevice::ReadOnly))
        for (const QString& z : AnsiToStr(f.readAll()).split(QStringLiteral("\r\n")))
            if (z.startsWith(u'J'))
                r.j.push_back(TVtlBewImpLine::FromString(z));
            else if (!z.isEmpty())
                r.kore << z;
    return r;
}

// One conversion of one input file in slot 0.
inline TKonverterLauf konverterLauf(const char* konverter, const QString& datei, const QString& aus)
{
    TKonverterLauf r = konverterLauf(konverter, QStringList {datei}, aus);
    if (r.importe == 1) {
        EXPECT_EQ(r.arten[0], QStringLiteral("VTL_BEW"));
        r.loeschen = r.loeschDateien[0];
    }
    return r;
}
