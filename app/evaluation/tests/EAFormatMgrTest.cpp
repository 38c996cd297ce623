// The format sets of evaluations over stored format records: a row's colour and font from its
// set, a condition that colours a cell while its value is negative, the chain from the basic
// format through row and column sets, the text forms and overlay rules of the option kinds and
// the options a printed cell lays over its copy.

#include "app/evaluation/EAFormatMgr.h"
#include "app/program/Programm.h"

#include "app/evaluation/tests/FormatSaetze.h"

#include <QtGui/QFont>

namespace {

// Stores format records with formatSatz, loads them into format managers and checks what these
// answer for a given level and line kind. A test picks the place through CurrLevel, CurrColLevel,
// CurrFuer and CurrFuer2 and then reads options by type. Cell managers hold no options of their
// own at first; they answer through the row, column and basic sets linked to them, which the test
// keeps alive meanwhile. Expected values mix stored options with built-in defaults, such as a font
// size of 10.
class EAFormatMgrTest : public MandantFixture {
protected:
    void SetUp() override { Programm::Installieren(); }

    static std::unique_ptr<TEAFormatMgr> geladen(TEAFormatgruppeInt gruppe, int32_t id)
    {
        auto m = std::make_unique<TEAFormatMgr>(gruppe, QStringLiteral("Test"));
        m->LoadFromDB(id);
        return m;
    }
};

TEST_F(EAFormatMgrTest, ARowTakesColourAndFontOfItsLevelFromItsSet)
{
    // An option entry gives level, type and text, then optionally a condition and the line kinds
    // it is limited to. An entry without kinds holds for sum and data lines alike, as the font
    // cases at level 2 show.
    const int32_t id = formatSatz(eafReihe, 41,
                                  {{2, eaftFont_Color, QStringLiteral("255")},
                                   {2, eaftFont_Name, QStringLiteral("Arial")},
                                   {2, eaftFont_Bold, QStringLiteral("J")},
                                   {2, eaftFont_Size, QStringLiteral("~2")},
                                   {2, eaftBackground_Color, QStringLiteral("65280"), {}, {effSumme}}});
    auto reihe = geladen(efgiReihe, id);
    const struct {
        int32_t level;
        TEAFormatFuer fuer;
        int32_t farbe, hintergrund;
        QString name;
        int groesse;
        bool fett;
    } faelle[] = {
        {2, effSumme, 255, 65280, QStringLiteral("Arial"), 12, true},
        // The background is set for sum lines only.
        {2, effDaten, 255, EAFormatFarbeFenster, QStringLiteral("Arial"), 12, true},
        {3, effSumme, EAFormatFarbeFensterText, EAFormatFarbeFenster, QStringLiteral("Times New Roman"), 10, false},
    };
    // Level 3 has no options in the record, so its case shows the pure defaults. At level 2 the
    // size "~2" is relative and adds to the default: 10 + 2 = 12.
    for (const auto& f : faelle) {
        reihe->CurrLevel = f.level;
        reihe->CurrFuer = f.fuer;
        EXPECT_EQ(reihe->GetColorOption(eaftFont_Color), f.farbe) << f.level << f.fuer;
        EXPECT_EQ(reihe->GetColorOption(eaftBackground_Color), f.hintergrund) << f.level << f.fuer;
        // The font starts with a family and size that no case expects. Level 3 must still come out
        // as Times New Roman 10, which shows that WriteToFont writes the defaults too and does not
        // leave the font as it was.
        QFont font(QStringLiteral("Courier"), 7);
        reihe->WriteToFont(font);
        EXPECT_EQ(font.family(), f.name) << f.level;
        EXPECT_EQ(font.pointSize(), f.groesse) << f.level;
        EXPECT_EQ(font.bold(), f.fett) << f.level;
        EXPECT_FALSE(font.italic());
    }
}

TEST_F(EAFormatMgrTest, AConditionColoursACellWhileItsValueIsNegative)
{
    // The condition text is also the key under which its result is handed back, so both places
    // must use the same string.
    const QString negativ = QStringLiteral("=Wert<0");
    const int32_t id = formatSatz(eafReihe, 42,
                                  {{99, eaftFont_Color, QStringLiteral("255"), negativ},
                                   {99, eaftFont_Bold, QStringLiteral("J")}});
    auto reihe = geladen(efgiReihe, id);
    TEAFormatMgr zelle(efgiZelle, QStringLiteral("Zelle"));
    // The cell has no options itself; colour, bold and the condition all reach it through the
    // linked row.
    zelle.SetVorgaengerRow(reihe.get());
    zelle.CurrLevel = 99;
    zelle.CurrColLevel = 1;
    zelle.CurrFuer = effDaten;
    zelle.CurrFuer2 = ef2Werte;

    QStringList bedingungen;
    // Conditions are settled in three steps: the manager lists the texts it needs, the caller
    // decides them, and SetEvalOptionResults hands the answers back before an option is read. The
    // bold option has no condition and adds nothing to the list.
    zelle.FillEvalOptions(99, 1, QString(), bedingungen);
    EXPECT_EQ(bedingungen, QStringList {negativ});

    for (const bool istNegativ : {true, false}) {
        // The map is passed by address and ends with each pass, so the next pass or the nullptr
        // below replaces it before another option is read.
        TEAFormatEvalResults ergebnisse {{negativ, istNegativ}};
        zelle.SetEvalOptionResults(&ergebnisse);
        EXPECT_EQ(zelle.GetColorOption(eaftFont_Color), istNegativ ? 255 : EAFormatFarbeFensterText) << istNegativ;
        // Bold carries no condition and has to hold for both results; only the colour follows the
        // value.
        EXPECT_TRUE(zelle.GetBooleanOption(eaftFont_Bold)) << istNegativ;
    }
    // Conditions that were never decided are a fault of the caller, not a default colour.
    zelle.SetEvalOptionResults(nullptr);
    EXPECT_THROW(zelle.GetColorOption(eaftFont_Color), EAssertionFailed);
}

TEST_F(EAFormatMgrTest, ACellInheritsFromTheBasicFormatThroughRowAndColumnSets)
{
    // The record must be stored before CreateEADefaultFormat is called, which finds it by itself;
    // the check of code 99999 below proves that this record was taken.
    formatSatz(eafKeine, 99999,
               {{1, eaftFont_Name, QStringLiteral("Arial")},
                {1, eaftFont_Size, QStringLiteral("9")},
                {1, eaftZahlenformat, QStringLiteral("#,##0")},
                {1, eaftAnzeigeart, QStringLiteral("GA")}});
    auto basis = TEAFormatMgr::CreateEADefaultFormat();
    ASSERT_NE(basis->EAFormatierungEx(), nullptr);
    EXPECT_EQ(basis->EAFormatierungEx()->Rec()->fCode, 99999);
    auto reihe = geladen(efgiReihe, formatSatz(eafReihe, 43,
                                               {{1, eaftFont_Size, QStringLiteral("~3")},
                                                {1, eaftFont_Italic, QStringLiteral("J")},
                                                {1, eaftAnzeigeart, QStringLiteral("BA")}}));
    auto spalte = geladen(efgiSpalte, formatSatz(eafSpalte, 44,
                                                 {{1, eaftFont_Size, QStringLiteral("~1")},
                                                  {5, eaftFont_Size, QStringLiteral("20")},
                                                  {5, eaftFont_Italic, QStringLiteral("N")}}));
    TEAFormatMgr zelle(efgiZelle, QStringLiteral("Zelle"));
    // The three links are independent of each other. The column can be taken away later in the
    // test without touching the basis or the row.
    zelle.SetVorgaenger(basis.get());
    zelle.SetVorgaengerRow(reihe.get());
    zelle.SetVorgaengerCol(spalte.get());
    zelle.CurrLevel = 1;
    zelle.CurrColLevel = 1;

    // Each linked set resolves from its own default: the row gives 10 + 3, which replaces the
    // basis' 9; the column's general 20 with 1 added on its values level replaces that.
    EXPECT_EQ(zelle.GetIntegerOption(eaftFont_Size), 21);
    // The column's "N" overrides the row's "J": an explicit no counts as a setting and is not
    // treated as a missing one.
    EXPECT_FALSE(zelle.GetBooleanOption(eaftFont_Italic));
    // Neither row nor column sets a font name or a number format, so both come through from the
    // basis.
    EXPECT_EQ(zelle.GetStringOption(eaftFont_Name), QStringLiteral("Arial"));
    EXPECT_EQ(zelle.GetStringOption(eaftZahlenformat), QStringLiteral("#,##0"));
    // The traffic-light display of the basis stays against the row's plain amount.
    EXPECT_EQ(zelle.GetAnzeigeArtOption(eaftAnzeigeart), faaGrafikAmpel);

    // Without the column the row's italics and size show.
    zelle.SetVorgaengerCol(nullptr);
    // The relative "~3" adds to the default 10 and not to the 9 of the basis, which would give 12.
    EXPECT_EQ(zelle.GetIntegerOption(eaftFont_Size), 13);
    EXPECT_TRUE(zelle.GetBooleanOption(eaftFont_Italic));

    // A copy starts empty and shows everything of its source.
    auto kopie = zelle.CreateCopy();
    EXPECT_EQ(kopie->InternalName(), QStringLiteral("Copy from Zelle"));
    EXPECT_EQ(kopie->GetIntegerOption(eaftFont_Size), 13);
    // The copy answers 13 while holding no option of its own, so the value is read through its
    // source.
    EXPECT_TRUE(kopie->IsEmpty());
}

TEST_F(EAFormatMgrTest, OptionTextsReadAndWriteAsTheirKind)
{
    // Each case reads a text and writes it back. Text that does not fit its kind falls back to a
    // value and raises no error: size "x" becomes 0, alignment "Q" becomes "L", numbering format
    // "9" becomes "0". Line widths are rounded to two decimals, so 0.515 turns into 0.52 while
    // 0.51 stays.
    const struct {
        TEAFormatOptionType typ;
        QString gelesen;
        QString geschrieben;
    } faelle[] = {
        {eaftFont_Size, QStringLiteral("~2"), QStringLiteral("~2")},
        {eaftFont_Size, QStringLiteral("x"), QStringLiteral("0")},
        {eaftEinruecken, QStringLiteral("A~5"), QStringLiteral("A~5")},
        {eaftLineTop_Width, zahlText("0.515"), zahlText("0.52")},
        {eaftLineTop_Width, zahlText("0.51"), zahlText("0.51")},
        {eaftFont_Bold, QStringLiteral("X"), QStringLiteral("N")},
        {eaftKeineDoppelBetraege, QString(), QStringLiteral("J")},
        {eaftMitUeberschrift, QStringLiteral("N"), QStringLiteral("N")},
        {eaftAusrichtung, QStringLiteral("Q"), QStringLiteral("L")},
        {eaftAusrichtung, QStringLiteral("B"), QStringLiteral("B")},
        {eaftAnzeigeart, QStringLiteral("GA"), QStringLiteral("GA")},
        {eaftAnzeigeart, QString(), QStringLiteral("BD")},
        {eaftNummerierung_Format, QStringLiteral("3"), QStringLiteral("3")},
        {eaftNummerierung_Format, QStringLiteral("9"), QStringLiteral("0")},
        {eaftBackground_Color, QStringLiteral("rot"), QString::number(EAFormatFarbeFenster)},
        {eaftZusatztext, QStringLiteral("davon"), QStringLiteral("davon")},
    };
    for (const auto& f : faelle) {
        auto o = glbEAFormatBaseMgr().CreateOption(f.typ, nullptr);
        o->SetWertAsString(f.gelesen);
        EXPECT_EQ(o->WertAsString(), f.geschrieben) << int(f.typ) << " " << f.gelesen.toStdString();
        EXPECT_EQ(o->formatOptionType(), f.typ);
    }
    auto einruecken = glbEAFormatBaseMgr().CreateOption(eaftEinruecken, nullptr);
    einruecken->SetWertAsString(QStringLiteral("A~5"));
    // The cast relies on CreateOption building the class that belongs to the type asked for. "A~5"
    // has to set both flags, since the absolute mark and the relative mark are independent.
    EXPECT_TRUE(static_cast<TEAFormatOptionEinruecken&>(*einruecken).Absolut);
    EXPECT_TRUE(static_cast<TEAFormatOptionEinruecken&>(*einruecken).IstRelativ);

    // Defaults as a set without options answers them; a line width reads as a whole number.
    TEAFormatMgr leer(efgiZelle, QStringLiteral("Leer"));
    // Read as a whole number a default line width gives 1, whereas the Currency read keeps the raw
    // 5100. Code that needs the exact width has to use GetCurrencyOption.
    EXPECT_EQ(leer.GetIntegerOption(eaftLineTop_Width), 1);
    EXPECT_EQ(leer.GetCurrencyOption(eaftLineBottom_Width), Currency::FromRaw(5100));
    EXPECT_EQ(leer.GetIntegerOption(eaftNummerierung_Anzahl), 1);
    EXPECT_EQ(leer.GetStringOption(eaftNummerierung_Delimiter), QStringLiteral("."));
    EXPECT_EQ(leer.GetNumFormatOption(eaftNummerierung_Format), gfNumerisch);
    // A yes/no option may be read as a number, with 0 for no, but reading it as text throws; the
    // getters do not convert between all kinds.
    EXPECT_EQ(leer.GetIntegerOption(eaftFont_Bold), 0);
    EXPECT_THROW(leer.GetStringOption(eaftFont_Bold), EConvertError);
}

TEST_F(EAFormatMgrTest, APrintedCellLaysItsOwnOptionsOverItsCopy)
{
    auto reihe = geladen(efgiReihe, formatSatz(eafReihe, 45,
                                               {{0, eaftAusrichtung, QStringLiteral("Z")},
                                                {0, eaftSeitenumbruch, QStringLiteral("J")},
                                                {0, eaftLineLeft_Cnt, QStringLiteral("2")}}));
    // Overlays are accepted by a manager of the group efgiZelleDruck; the plain efgiZelle at the
    // end of the test refuses them.
    TEAFormatMgr druck(efgiZelleDruck, QStringLiteral("Druck"));
    druck.SetVorgaengerRow(reihe.get());
    druck.CurrLevel = 0;
    druck.CurrFuer = effDaten;
    // The inherited values are read first, so that the changes further down can come only from the
    // overlays.
    EXPECT_EQ(druck.GetAusrichtungOption(eaftAusrichtung), fauZentriert);
    EXPECT_TRUE(druck.GetBooleanOption(eaftSeitenumbruch));
    EXPECT_EQ(druck.GetIntegerOption(eaftLineLeft_Cnt), 2);

    // The argument false stands for right alignment here. All three overlays win over the linked
    // row, whose record is not changed.
    druck.OverlayWithAusrichtung(false);
    druck.OverlayWithBoolean(eaftSeitenumbruch, false);
    // Laying the default over an option hides the inherited value: the count reads 0 although the
    // row still says 2.
    druck.OverlayWithDefault(eaftLineLeft_Cnt);
    EXPECT_EQ(druck.GetAusrichtungOption(eaftAusrichtung), fauRechts);
    EXPECT_FALSE(druck.GetBooleanOption(eaftSeitenumbruch));
    EXPECT_EQ(druck.GetIntegerOption(eaftLineLeft_Cnt), 0);

    TEAFormatMgr zelle(efgiZelle, QStringLiteral("Zelle"));
    // A try block is used because the message is checked as well as the type. ADD_FAILURE makes
    // the test fail if the call returns without throwing.
    try {
        zelle.OverlayWithAusrichtung(true);
        ADD_FAILURE() << "overlay on a screen cell";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("FormatOverlay nicht möglich!"));
    }
}

TEST_F(EAFormatMgrTest, TheInfoTextNamesGroupPlaceAndOptions)
{
    auto reihe = geladen(efgiReihe, formatSatz(eafReihe, 46, {{3, eaftFont_Bold, QStringLiteral("J")}}));
    reihe->CurrLevel = 3;
    reihe->CurrFuer = effSumme;
    reihe->CurrFuer2 = ef2Werte;
    const QStringList zeilen = reihe->MyInfoText().split(QStringLiteral("\r\n"));
    // Stops the test before the fixed positions are read if the text is too short: four heading
    // lines and at least one more are needed.
    ASSERT_GE(zeilen.size(), 5);
    // The first line joins the group's word and the current level, here 3, without a space. The
    // next three hold the line kind, the value kind and the name given to the manager.
    EXPECT_EQ(zeilen[0], QStringLiteral("Reihe3"));
    EXPECT_EQ(zeilen[1], QStringLiteral("Summe"));
    EXPECT_EQ(zeilen[2], QStringLiteral("Werte"));
    EXPECT_EQ(zeilen[3], QStringLiteral("Test"));
    // Option and record lines are looked up by content, so their place after the heading lines is
    // left open. An option line begins with the level it is stored for.
    EXPECT_TRUE(zeilen.contains(QStringLiteral("3 ") + EAFormatOptionTypeAsText[eaftFont_Bold] + QStringLiteral(": J")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Datenbank: Code 46")));
}

} // namespace
