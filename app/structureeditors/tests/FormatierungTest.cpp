// The format sets as the user meets them from the layout menu: the lists of row and column sets,
// the editor with its levels, add buttons and option frames, the basic format, templates, and the
// rules of the frames (what an option applies to, moving and removing options).

#include "app/masterdata/tests/StammFenster.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/structureeditors/EAFormatVorbild.h"
#include "app/structureeditors/FEAFormatOptionFrames.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/controls/CCtrlsListView.h"
#include "base/dialogs/FormelEditor.h"
#include "base/records/SSMkAccPB.h"
#include "tests/TestSupport.h"
#include "tests/Zahlen.h"

#include <algorithm>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace {

using stammtest::StammFenster;

// The tests prepare sets through TEAFormatMgr, drive the list and the editor by keys as a user
// would, and then read the result back with a fresh manager. Asserting on what gespeichert loads,
// not on the editor's own manager, is what shows that a change reached the database. The helpers
// share only liste, the list window opened last by neu or aendern.
class Formatierung : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // This global points into the fixture's own temporary folder. GoogleTest builds a new
        // fixture for each test, so templates stored by one test do not turn up in the template
        // choice of another; a test that expects exactly one row there depends on it.
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        QDir().mkpath(ProgImportOrdnerUSR);
        // mitBasis is read here, so a derived fixture has to change it before it calls this SetUp.
        // Setting it afterwards has no effect.
        if (mitBasis)
            StandardBasisAnlegen();
    }
    void TearDown() override
    {
        // The variable is global and outlives the fixture, while the folder it names belongs to
        // tmp. It is emptied here so that no later test works with the path of a finished one.
        ProgImportOrdnerUSR.clear();
        StammFenster::TearDown();
    }

    // The client has the standard basis, as a client set up by the program has.
    bool mitBasis = true;
    // A stored set of the record group with the options filled by fill.
    static void speichern(TEAFormatgruppe gruppe, int32_t code, const QString& name,
                          const std::function<void(TEAFormatMgr&)>& fill = {})
    {
        // The record group (eafReihe) and the manager's own group (efgiReihe) are different
        // enumerations, so the group has to be converted before a manager is built for it.
        TEAFormatMgr m(EAFormatgruppeIntAusRecord(gruppe), QStringLiteral("Test"));
        m.New();
        m.EAFormatierungEx()->Rec()->fCode = code;
        m.EAFormatierungEx()->Rec()->SBezeichnung(name);
        // fill runs after code and name are set and before the save. It can therefore add options
        // and also change the header, as the successor test does when it sets the base GUID;
        // anything changed after SaveToDB would stay in memory only.
        if (fill)
            fill(m);
        m.SaveToDB();
    }
    // The stored set of the record group and code, or none.
    static std::unique_ptr<TEAFormatMgr> gespeichert(TEAFormatgruppe gruppe, int32_t code)
    {
        // The lookup goes by the key of group and code together, so row set 3 and column set 3 are
        // different records. With 4 and 9 in the status filter, a set that is not there ends in a
        // nonzero status, which becomes nullptr.
        TEAFormatierung f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyArt(gruppe, code);
        f.GetPB()->Curr();
        if (f.GetPB()->status() != 0)
            return nullptr;
        // The record found above only supplies the fID. The set is loaded into a manager of its
        // own, which the caller owns; records and options reached through it are valid only as
        // long as that manager lives.
        auto m = std::make_unique<TEAFormatMgr>(EAFormatgruppeIntAusRecord(gruppe), QStringLiteral("Test"));
        m->LoadFromDB(f.fID);
        return m;
    }
    // "type=value" of every option of a level, in order.
    static QStringList optionen(TEAFormatMgr& m, int32_t level)
    {
        // The number before the equals sign is the integer value of TEAFormatOptionType, so a bold
        // option set to yes reads "4=J". A level without a list and a level with an empty list
        // both give an empty result.
        QStringList t;
        if (TEAFormatOptionList* l = m.Level().FindByLevel(level))
            for (int i = 0; i < l->Count(); ++i)
                t << QStringLiteral("%1=%2").arg(int(l->Items(i)->formatOptionType())).arg(l->Items(i)->WertAsString());
        return t;
    }
    // Opens the list of the command and a new set in it without a template.
    TfmEAFormatierungD* neu(const char* befehl)
    {
        auto* b = Befehl<TfmEAFormatierungBasisB>(befehl);
        if (!b)
            return nullptr;
        // Kept so that a test can read the list's columns, refresh it or close it after the editor
        // has been opened from it.
        liste = b;
        // The answer has to be registered before the Insert key is sent, because the template
        // choice opens modally while that key is still being handled.
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) {
            static_cast<TfmEAGldSyncAuswahl*>(f)->nbKeinVorbild->click();
        });
        Taste(b->lvData, Qt::Key_Insert);
        return Detail<TfmEAFormatierungD>(b);
    }
    // Opens the set in row zeile of the command's list.
    TfmEAFormatierungD* aendern(const char* befehl, int zeile = 0)
    {
        auto* b = Befehl<TfmEAFormatierungBasisB>(befehl);
        if (!b)
            return nullptr;
        liste = b;
        // Return opens the current row, so the row is made current first. zeile counts from 0 in
        // the order shown, which is by code: with sets 1 and 7 stored, row 1 is set 7.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmEAFormatierungD>(b);
    }
    // Selects the level of that caption by keys in the level list.
    static void level(TfmEAFormatierungD* d, const QString& caption)
    {
        // Starting from Home makes the walk independent of the level selected before. The number
        // of steps is limited by the item count, so an unknown caption ends on some other item and
        // fails the check below instead of looping forever.
        Taste(d->vtLevel, Qt::Key_Home);
        for (int i = 0; i < d->vtLevel->topLevelItemCount() && d->vtLevel->currentItem()->text(0) != caption; ++i)
            QTest::keyClick(d->vtLevel, Qt::Key_Down);
        // A failed ASSERT leaves only this helper, not the calling test. The caller then goes on
        // with the wrong level selected, so the first failure reported is the one to look at.
        ASSERT_EQ(d->vtLevel->currentItem()->text(0), caption);
        QApplication::processEvents();
    }
    static QToolButton* addButton(TfmEAFormatierungD* d, TEAFormatOptionType t)
    {
        // Each add button carries its option type as an integer in the dynamic property "tag".
        // nullptr means that this kind of set does not offer the type.
        for (QToolButton* b : d->AddButtons)
            if (b->property("tag").toInt() == int(t))
                return b;
        return nullptr;
    }
    static void hinzufuegen(TfmEAFormatierungD* d, TEAFormatOptionType t)
    {
        QToolButton* b = addButton(d, t);
        // ASSERT needs a function returning void, which is why the helper does not hand back the
        // new frame. Tests fetch it through frames afterwards.
        ASSERT_NE(b, nullptr) << int(t);
        Taste(b, Qt::Key_Space);
        QApplication::processEvents();
    }
    // The frames, top to bottom as they stand in the scroll box.
    static std::vector<TfrmEAFormatOption*> frames(TfmEAFormatierungD* d)
    {
        // Entries of the manager's list that are null are left out, and the rest are ordered by
        // their y position. Index i is therefore the i-th frame the user sees, which need not be
        // its index in Frames().
        std::vector<TfrmEAFormatOption*> r;
        for (const auto& f : d->GUIMgr->Frames())
            if (f)
                r.push_back(f);
        std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return r;
    }
    static std::vector<int> frameTypen(TfmEAFormatierungD* d)
    {
        auto fs = frames(d);
        std::vector<int> t;
        for (auto* f : fs)
            t.push_back(int(f->formatOptionType()));
        return t;
    }
    static QStringList levelTexte(TfmEAFormatierungD* d)
    {
        QStringList t;
        for (int i = 0; i < d->vtLevel->topLevelItemCount(); ++i)
            t << d->vtLevel->topLevelItem(i)->text(0);
        return t;
    }

    qktest::TempFolder tmp;
    // Null until neu or aendern has run. Tests that open the list directly through Befehl keep
    // their own pointer and leave this one unset.
    TfmEAFormatierungBasisB* liste = nullptr;
};

// The first half checks the registry of frame classes by itself, the second opens a new set from
// each list and checks that every add button leads to a registered frame. A new option type needs
// an entry in the expected order, and a changed button count if a list offers it.
TEST_F(Formatierung, EveryOptionTypeTheEditorOffersHasItsFrameInTheProgramsOrder)
{
    const QStringList reihenfolge {
        "Font_Size", "Font_Bold", "Font_Underline", "Font_Strikeout", "Font_Italic", "Font_Color", "Background_Color",
        "Font_Name", "TopLineCnt", "BottomLineCnt", "LeftLineCnt", "RightLineCnt", "TopLine_Color", "BottomLine_Color",
        "LeftLine_Color", "RightLine_Color", "TopLine_Width", "BottomLine_Width", "LeftLine_Width", "RightLine_Width",
        "MitUeberschrift", "MitSummentext", "NumDelimiter", "NumAnzahl", "NumFormat", "Zusatztext", "Zahlenformat",
        "Einruecken", "Anzeigeart", "Seitenumbruch", "AbstandRechts", "AbstandUnten", "Ausrichtung", "KeineNullwerte",
        "KeineDoppelBetraege"};
    QStringList registriert;
    // The prefix is cut by its length only, so "frmEAFormatOptionFont_Size" becomes "Font_Size". A
    // class name with another beginning would come out cut in the wrong place and fail the
    // comparison.
    for (const TEAFormatGUIFrameClass& c : GetEAFormatGUIFrameClassMgr().Classes())
        registriert << c.name.mid(QStringLiteral("frmEAFormatOption").size());
    EXPECT_EQ(registriert, reihenfolge);
    // These types have no frame of their own. Together with the button loop below this also means
    // that neither list may offer a button for one of them.
    for (TEAFormatOptionType ohne : {eaftUndefined, eaftBackground_Style, eaftLineTop_Style, eaftLineBottom_Style,
                                     eaftLineLeft_Style, eaftLineRight_Style})
        EXPECT_EQ(GetEAFormatGUIFrameClassMgr().EAFormatOptionClassByType(ohne), nullptr) << int(ohne);

    // The add buttons of each list's sets: count, and a frame for every one of them.
    struct Fall {
        const char* befehl;
        const char* titel;
        int knoepfe;
        QStringList level;
    } const faelle[] = {
        {"miBWASammFormulargestaltungFormatierungenZeilen", "Formatierungen-Zeilen", 28,
         {"Üb. 1", "Üb. 2", "Üb. 3", "Üb. 4", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
          "15", "16", "17", "18", "19", "Konten", "DavonPos", "KoreInfo", "ProfitSumme", "GesamtSumme"}},
        {"miBWASammFormulargestaltungFormatierungenSpalten", "Formatierungen-Spalten", 20,
         {"Werte", "Üb. 1", "Üb. 2", "Üb. 3", "Allgemein", "Üb. 4"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        auto* d = neu(f.befehl);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(liste->windowTitle(), QString::fromUtf8(f.titel));
        EXPECT_EQ(int(d->AddButtons.size()), f.knoepfe);
        EXPECT_EQ(levelTexte(d), f.level);
        for (QToolButton* b : d->AddButtons) {
            const auto t = TEAFormatOptionType(b->property("tag").toInt());
            EXPECT_NE(GetEAFormatGUIFrameClassMgr().EAFormatOptionClassByType(t), nullptr) << int(t);
        }
        // Buttons stand in columns of eight, 5 pixels apart.
        const QRect erster = d->AddButtons[0]->geometry(), neunter = d->AddButtons[8]->geometry();
        // QRect::bottom() is top plus height minus 1, hence the extra 1 before the gap of 5. A
        // button at top 10 with height 25 has bottom 34, and the next one starts at 34 + 1 + 5 =
        // 40.
        EXPECT_EQ(d->AddButtons[1]->geometry().top(), erster.bottom() + 1 + 5);
        EXPECT_EQ(neunter.top(), erster.top());
        // The ninth button, index 8, opens the second column. Here left plus width already gives
        // the outer edge, so only the gap is added.
        EXPECT_EQ(neunter.left(), erster.left() + erster.width() + 5);
        // Editor and list are both closed, so that the next case starts from its own command with
        // no window of this one left open.
        d->close();
        liste->close();
        QApplication::processEvents();
    }
}

TEST_F(Formatierung, ANewRowSetIsBuiltByKeysAndStoredWithItsOptionsInOrder)
{
    // A stored set with code 1 makes the proposed code meaningful: the new set has to be offered
    // 2.
    speichern(eafReihe, 1, QStringLiteral("Standard"));
    auto* d = neu("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->focusWidget(), d->edBezeichnung);
    EXPECT_EQ(d->edCode->text(), QStringLiteral("2")) << "the next code of the row sets";
    Fokus(d->edBezeichnung);
    EXPECT_FALSE(d->lbCopy->isVisible());
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("als Vorbild"));
    Tippe(QStringLiteral("Fett rechts"));
    FeldTippe(d->edMatchcode, QStringLiteral("fettrechts"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("FETTRECHTS"));

    level(d, QStringLiteral("Konten"));
    // The list shows captions while options are stored under level numbers. "Konten" is 99, and
    // the heading levels are negative, with "Üb. 1" stored as -1; the checks at the end read the
    // options back by these numbers.
    EXPECT_EQ(d->lbCurrLevel->text(), QStringLiteral("99"));
    hinzufuegen(d, eaftFont_Bold);
    hinzufuegen(d, eaftFont_Size);
    hinzufuegen(d, eaftAusrichtung);
    ASSERT_EQ(frameTypen(d), (std::vector<int> {eaftFont_Bold, eaftFont_Size, eaftAusrichtung}));
    auto fs = frames(d);
    // qobject_cast gives null when the frame is of another class, so the ASSERT below also proves
    // that each option type got the kind of frame meant for it.
    auto* fett = qobject_cast<TfrmEAFormatOptionBoolean*>(fs[0]);
    auto* groesse = qobject_cast<TfrmEAFormatOptionInteger*>(fs[1]);
    auto* ausrichtung = qobject_cast<TfrmEAFormatOptionAusrichtung*>(fs[2]);
    ASSERT_TRUE(fett && groesse && ausrichtung);
    EXPECT_EQ(fett->lbInfo->text(), QStringLiteral("Schrift Fett"));
    EXPECT_EQ(fett->rbYES->text(), QStringLiteral("Fett"));
    // The object name goes on after the type, so only its beginning is compared. A level may hold
    // several options of the same type, as the scrolling test shows with twelve.
    EXPECT_TRUE(fett->objectName().startsWith(QStringLiteral("frmEAFormatOptionFont_Bold_")));
    Taste(fett->rbYES, Qt::Key_Space);
    FeldTippe(groesse->edInteger, QStringLiteral("12"));
    for (const auto& [nr, r] : ausrichtung->Radios)
        if (nr == fauRechts)
            Taste(r, Qt::Key_Space);
    // A second level keeps its own options.
    level(d, QStringLiteral("Üb. 1"));
    // No frames here means only that this level has no options yet. The three options of "Konten"
    // stay in the manager while another level is shown, and OK stores both levels.
    EXPECT_TRUE(frames(d).empty());
    hinzufuegen(d, eaftSeitenumbruch);
    Ok();
    QApplication::processEvents();

    auto m = gespeichert(eafReihe, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EAFormatierungEx()->Rec()->LBezeichnung().trimmed(), QStringLiteral("Fett rechts"));
    EXPECT_EQ(m->EAFormatierungEx()->Rec()->LMatchcode().trimmed(), QStringLiteral("FETTRECHTS"));
    // The order is the one in which the options were added, not that of the type numbers: bold
    // (4), size (3), alignment (34).
    EXPECT_EQ(optionen(*m, 99), QStringList({QStringLiteral("4=J"), QStringLiteral("3=12"), QStringLiteral("34=R")}));
    // No radio button of the page break was pressed, so it is stored with the value a new option
    // starts with, N.
    EXPECT_EQ(optionen(*m, -1), QStringList({QStringLiteral("37=N")}));
    EXPECT_EQ(Spalte(liste, 1), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(Formatierung, FramesMoveAndRemoveTheirOptionsAndSavingKeepsTheNewOrder)
{
    speichern(eafReihe, 1, QStringLiteral("Drei"), [](TEAFormatMgr& m) {
        // GetItemsByLevel gives a list to fill even in a set that has just been created.
        // FindByLevel, used for reading, can return null for a level without options.
        TEAFormatOptionList* l = m.Level().GetItemsByLevel(1);
        for (TEAFormatOptionType t : {eaftFont_Size, eaftFont_Bold, eaftFont_Color})
            l->New(t);
    });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    level(d, QStringLiteral("1"));
    ASSERT_EQ(frameTypen(d), (std::vector<int> {eaftFont_Size, eaftFont_Bold, eaftFont_Color}));
    // The frame is looked up again for every step, since a delete step destroys its frame and a
    // pointer kept from an earlier step could dangle.
    auto frameVon = [&](TEAFormatOptionType t) {
        for (auto* f : frames(d))
            if (f->formatOptionType() == t)
                return f;
        // The cast is needed because both return statements of a lambda without a declared type
        // must yield the same type, and a bare nullptr would not.
        return static_cast<TfrmEAFormatOption*>(nullptr);
    };
    // The steps build on one another and cannot be reordered. Size, Bold, Color stays as it is for
    // the first two; Color up gives Size, Color, Bold; Size down gives Color, Size, Bold; deleting
    // Size leaves Color, Bold.
    struct Schritt {
        TEAFormatOptionType frame;
        int aktion; // 0 up, 1 down, 2 delete
        std::vector<int> danach;
    } const schritte[] = {
        {eaftFont_Size, 0, {eaftFont_Size, eaftFont_Bold, eaftFont_Color}},  // the first stays first
        {eaftFont_Color, 1, {eaftFont_Size, eaftFont_Bold, eaftFont_Color}}, // the last stays last
        {eaftFont_Color, 0, {eaftFont_Size, eaftFont_Color, eaftFont_Bold}},
        {eaftFont_Size, 1, {eaftFont_Color, eaftFont_Size, eaftFont_Bold}},
        {eaftFont_Size, 2, {eaftFont_Color, eaftFont_Bold}},
    };
    for (const Schritt& s : schritte) {
        // The trace packs frame and action into one number: Font_Size is 3, so deleting it shows
        // as 32.
        SCOPED_TRACE(int(s.frame) * 10 + s.aktion);
        TfrmEAFormatOption* f = frameVon(s.frame);
        ASSERT_NE(f, nullptr);
        QToolButton* knopf = s.aktion == 0 ? f->nbUP : s.aktion == 1 ? f->nbDown : f->nbDelete;
        Taste(knopf, Qt::Key_Space);
        // processEvents by itself leaves deferred deletions pending. They are sent explicitly so
        // that a deleted frame is really gone before types and positions are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(frameTypen(d), s.danach);
        // The frames close up: each stands directly below the one before.
        auto fs = frames(d);
            for (size_t i = 1; i < fs.size(); ++i)
            EXPECT_EQ(fs[i]->y(), fs[i - 1]->y() + fs[i - 1]->height());
    }
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafReihe, 1);
    ASSERT_NE(m, nullptr);
    // Neither option was given a value, so both come back with their defaults: the window text
    // colour and N. Only the order and the loss of the size option result from the steps above.
    EXPECT_EQ(optionen(*m, 1), QStringList({QStringLiteral("2=") + QString::number(EAFormatFarbeFensterText), QStringLiteral("4=N")}));
}

TEST_F(Formatierung, TheAppliesToBoxesKeepALabelOrValueAndARowKind)
{
    speichern(eafReihe, 1, QStringLiteral("Regeln"), [](TEAFormatMgr& m) {
        TEAFormatOptionList* l = m.Level().GetItemsByLevel(1);
        l->New(eaftFont_Bold);
        l->New(eaftSeitenumbruch);
        l->New(eaftNummerierung_Format);
        l->New(eaftZusatztext);
    });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    level(d, QStringLiteral("1"));
    auto fs = frames(d);
    // The four frames are addressed by position below, which matches the order of the New calls
    // above. An option inserted there shifts these indexes.
    ASSERT_EQ(fs.size(), 4u);
    TfrmEAFormatOption *fett = fs[0], *umbruch = fs[1], *nummer = fs[2], *zusatz = fs[3];
    EXPECT_TRUE(fett->cbUeberschrift->isVisible()) << "row sets show the row kinds";

    // Label and values: unchecking the last of the two checks the other.
    Taste(fett->cbBezeichnung, Qt::Key_Space);
    EXPECT_FALSE(fett->cbBezeichnung->isChecked());
    EXPECT_TRUE(fett->cbWerte->isChecked());
    // Only the value box is still checked at this point, so this key would leave neither and the
    // label box comes back on. The bold option now applies to labels only, which is the starting
    // point for the last step of the test.
    Taste(fett->cbWerte, Qt::Key_Space);
    EXPECT_FALSE(fett->cbWerte->isChecked());
    EXPECT_TRUE(fett->cbBezeichnung->isChecked()) << "never neither";

    // Row kinds: unchecking all three checks all three (a page break: heading and data).
    for (QCheckBox* c : {fett->cbDaten, fett->cbSumme, fett->cbUeberschrift})
        Taste(c, Qt::Key_Space);
    EXPECT_TRUE(fett->cbDaten->isChecked() && fett->cbSumme->isChecked() && fett->cbUeberschrift->isChecked());
    EXPECT_FALSE(umbruch->cbSumme->isChecked()) << "a new page break is for headings and data";
    for (QCheckBox* c : {umbruch->cbDaten, umbruch->cbSumme, umbruch->cbUeberschrift, umbruch->cbBezeichnung, umbruch->cbWerte})
        EXPECT_FALSE(c->isEnabled());
    for (QCheckBox* c : {nummer->cbDaten, nummer->cbSumme, nummer->cbUeberschrift, nummer->cbBezeichnung, nummer->cbWerte})
        EXPECT_FALSE(c->isEnabled());
    // The frame keeps its boxes disabled; its own rule still stands behind them.
    umbruch->cbUeberschrift->setEnabled(true);
    // The sum box is already off, so with the data box cleared the heading is the last one left.
    // Unchecking it brings heading and data back but not the sum, unlike the bold option, which
    // gets all three. The box had to be enabled first, since click() does nothing on a disabled
    // one.
    umbruch->cbDaten->setChecked(false);
    umbruch->cbUeberschrift->click();
    EXPECT_TRUE(umbruch->cbDaten->isChecked());
    EXPECT_TRUE(umbruch->cbUeberschrift->isChecked());
    EXPECT_FALSE(umbruch->cbSumme->isChecked());
    // For additional text only the choice between label and values is fixed. The row kinds stay
    // free, whereas page break and numbering format have all five boxes locked.
    EXPECT_FALSE(zusatz->cbBezeichnung->isEnabled());
    EXPECT_FALSE(zusatz->cbWerte->isEnabled());
    EXPECT_TRUE(zusatz->cbDaten->isEnabled());

    // Values only for the bold option; stored with the set.
    Taste(fett->cbBezeichnung, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafReihe, 1);
    ASSERT_NE(m, nullptr);
    TEAFormatOption* r = m->Level().FindByLevel(1)->Items(0)->EAFormatOptionEx()->Rec();
    // Before the last key only the label box was checked. Clearing it switched to the value box by
    // the same rule, so values alone are stored.
    EXPECT_EQ(r->LFormatFuer2(), TEAFormatFuer2Set({ef2Werte}));
    EXPECT_EQ(r->LFormatFuer(), TEAFormatFuerSet({effUeberschrift, effSumme, effDaten}));
}

TEST_F(Formatierung, TheValueFramesShowAndStoreTheirKindsOfValue)
{
    speichern(eafReihe, 1, QStringLiteral("Werte"), [](TEAFormatMgr& m) {
        TEAFormatOptionList* l = m.Level().GetItemsByLevel(2);
        // The stored 4 and the 0 expected after saving are both the numeric kind. The frame is not
        // touched in between, so merely showing and saving the set turns 4 into 0.
        l->New(eaftNummerierung_Format)->SetWertAsString(QStringLiteral("4"));
        // New returns the general option type. The cast is valid because the class created follows
        // from the type passed in.
        auto* e = static_cast<TEAFormatOptionEinruecken*>(l->New(eaftEinruecken));
        e->Wert = Currency::FromString(QStringLiteral("1.25"));
        e->Absolut = true;
        l->New(eaftFont_Name)->SetWertAsString(QStringLiteral("Liberation Serif"));
        l->New(eaftAnzeigeart)->SetWertAsString(QStringLiteral("0"));
        l->New(eaftLineBottom_Width);
        l->New(eaftLineLeft_Cnt);
    });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    level(d, QStringLiteral("2"));
    auto fs = frames(d);
    ASSERT_EQ(fs.size(), 6u);
    auto* nummer = qobject_cast<TfrmEAFormatOptionNumFormat*>(fs[0]);
    auto* einruecken = qobject_cast<TfrmEAFormatOptionEinruecken*>(fs[1]);
    auto* schrift = qobject_cast<TfrmEAFormatOptionFont_Name*>(fs[2]);
    auto* anzeige = qobject_cast<TfrmEAFormatOptionAnzeigeart*>(fs[3]);
    auto* dicke = qobject_cast<TfrmEAFormatOptionLineWidth*>(fs[4]);
    auto* anzahl = qobject_cast<TfrmEAFormatOptionLineCnt*>(fs[5]);
    ASSERT_TRUE(nummer && einruecken && schrift && anzeige && dicke && anzahl);
    EXPECT_TRUE(nummer->rbNumerisch->isChecked()) << "numbering kind 4 shows as numeric";
    EXPECT_EQ(nummer->lbInfo->text() + u' ' + nummer->lbInfo2->text(), QStringLiteral("Art der Nummerierung"));
    // Values are set in the code with a decimal point, while the field is compared with the text
    // from qktest::Zahl, so the test does not spell out how the program writes numbers.
    EXPECT_EQ(einruecken->edCurrency->text(), qktest::Zahl("1.25"));
    EXPECT_FALSE(einruecken->cbRelativ->isVisible());
    EXPECT_TRUE(einruecken->cbAbsolut->isChecked());
    EXPECT_EQ(schrift->edFont->text(), QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(schrift->edString->isVisible()) << "the name shows only in the font edit";
    EXPECT_TRUE(anzeige->Radios.front().second->isChecked()) << "0 shows as amount or percent";
    EXPECT_EQ(dicke->lbInfo->text(), QStringLiteral("Liniendicke unten"));
    EXPECT_EQ(anzahl->lbInfo->text(), QStringLiteral("Anzahl Linien links"));
    EXPECT_EQ(dicke->edCurrency->text(), QString()) << "zero shows empty";
    FeldTippe(dicke->edCurrency, qktest::Zahl("0.5"));
    // An amount and its relative flag are separate members of the option, and both are checked
    // after loading. The indent option carries an Absolut flag instead, and its frame hides the
    // relative box.
    Taste(dicke->cbRelativ, Qt::Key_Space);
    FeldTippe(anzahl->edInteger, QStringLiteral("2"));
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafReihe, 1);
    ASSERT_NE(m, nullptr);
    TEAFormatOptionList* l = m->Level().FindByLevel(2);
    ASSERT_EQ(l->Count(), 6);
    EXPECT_EQ(l->Items(0)->WertAsString(), QStringLiteral("0")) << "stored back as numeric";
    auto* e = dynamic_cast<TEAFormatOptionEinruecken*>(l->Items(1));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Absolut);
    EXPECT_EQ(e->Wert, Currency::FromString(QStringLiteral("1.25")));
    EXPECT_EQ(l->Items(2)->WertAsString(), QStringLiteral("Liberation Serif"));
    auto* w = dynamic_cast<TEAFormatOptionCurrencyBase*>(l->Items(4));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Wert, Currency::FromString(QStringLiteral("0.5")));
    EXPECT_TRUE(w->IstRelativ);
    EXPECT_EQ(dynamic_cast<TEAFormatOptionIntegerBase*>(l->Items(5))->WertInt(), 2);
}

TEST_F(Formatierung, ACodeIsRequiredAndUniqueWithinItsGroup)
{
    speichern(eafReihe, 1, QStringLiteral("Zeilen"));
    // The column set with code 3 shows that the check for duplicates looks at group and code
    // together: 1 is refused for a row set, 3 is accepted.
    speichern(eafSpalte, 3, QStringLiteral("Spalten"));
    auto* d = neu("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edBezeichnung, QStringLiteral("Neu"));
    FeldTippe(d->edCode, QString());
    // The refused OK leaves the editor open with its input, so the same d is used for the next
    // attempts. Pending being 0 afterwards proves that the message really came.
    ui.services.ExpectMessage(QStringLiteral("Code darf nicht leer sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    FeldTippe(d->edCode, QStringLiteral("1"));
    ui.services.ExpectMessage(QStringLiteral("Ein Datensatz mit dem Code 1 existiert bereits!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The refused save must not have written over the set that already holds code 1.
    EXPECT_EQ(gespeichert(eafReihe, 1)->EAFormatierungEx()->Rec()->LBezeichnung().trimmed(), QStringLiteral("Zeilen"));
    // The code of a column set is free for rows.
    FeldTippe(d->edCode, QStringLiteral("3"));
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafReihe, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EAFormatierungEx()->Rec()->LBezeichnung().trimmed(), QStringLiteral("Neu"));
    // Saving row set 3 has to leave column set 3 as it was, since the two differ only in their
    // group.
    EXPECT_EQ(gespeichert(eafSpalte, 3)->EAFormatierungEx()->Rec()->LBezeichnung().trimmed(), QStringLiteral("Spalten"));
}

TEST_F(Formatierung, TheBasicFormatIsEditedWithoutCodeAndStored)
{
    // All checks stand inside the callback, so they would be skipped without notice if the dialog
    // did not open. The flag turns that case into a failure.
    bool gezeigt = false;
    // The callback takes the place of the modal loop. It has to show the form itself before
    // visibility and keys mean anything, and its Ok() at the end stores the format.
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [&](TFormBase* form) {
        gezeigt = true;
        auto* d = static_cast<TfmEAFormatierungD*>(form);
        d->show();
        QApplication::processEvents();
        // The list type is written out because the members are pointers to different widget
        // classes, from which no common type can be deduced.
        for (QWidget* w : std::initializer_list<QWidget*> {d->edCode, d->edMatchcode, d->edBezeichnung, d->lbCode})
            EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(levelTexte(d), QStringList({QStringLiteral("Format")}));
        EXPECT_EQ(int(d->AddButtons.size()), 22);
        hinzufuegen(d, eaftFont_Italic);
        auto fs = frames(d);
        ASSERT_EQ(fs.size(), 1u);
        EXPECT_FALSE(fs[0]->cbDaten->isVisible()) << "the basic format has no row kinds";
        Taste(static_cast<TfrmEAFormatOptionBoolean*>(fs[0])->rbYES, Qt::Key_Space);
        Ok();
    });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammFormulargestaltungFormatierungBasisformat"));
    // An unknown command name yields an empty function. Calling that would throw, so it is ruled
    // out first.
    ASSERT_TRUE(befehl);
    befehl(main);
    EXPECT_TRUE(gezeigt);
    // The basic format is an ordinary record with a fixed key, group eafKeine and code 99999. Its
    // options lie on level 1, the only level the editor offers for it.
    auto m = gespeichert(eafKeine, 99999);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(optionen(*m, 1), QStringList({QStringLiteral("5=J")}));
}

// A set stored as template names its code, the client's basis and the client in its Info.ini;
// stored again it counts its version on and keeps the folder's "Info" text.
TEST_F(Formatierung, ASetStoredAsTemplateNamesCodeAndBasisAndKeepsTheInfoTextOfItsFolder)
{
    speichern(eafReihe, 3, QStringLiteral("Vorlage fett"), [](TEAFormatMgr& m) {
        m.Level().GetItemsByLevel(99)->New(eaftFont_Bold)->SetWertAsString(QStringLiteral("J"));
    });
    const QString guid = gespeichert(eafReihe, 3)->EAFormatierungEx()->Rec()->LGUID();
    QString basis;
    // If basis 1 was itself derived from a template, the GUID of that template counts, otherwise
    // its own. This is the value the BasisgliederungGUID entry is compared with.
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtBasis && r.nummer == 1)
            basis = r.baseGuid.isEmpty() ? r.guid : r.baseGuid;
    ASSERT_FALSE(basis.isEmpty());
    const QString mandant = EAGldMandantNummer();
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    Taste(d->nbExport, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("ist Vorbild"));
    // The editor is closed without OK. The template file has to be there all the same, so the
    // button itself stores the template.
    d->close();
    QApplication::processEvents();
    const QString ini = BenutzerVorlagenOrdner(guid) + QStringLiteral("/Info.ini");
    QStringList zeilen = EAFormatDateiLesen(ini);
    for (const QString& z : {QStringLiteral("Version=1"), QStringLiteral("GUID=") + guid, QStringLiteral("BasisgliederungGUID=") + basis,
                             QStringLiteral("Art=FMTR"), QStringLiteral("OrigRootCode=3"), QStringLiteral("Mandant=") + mandant,
                             QStringLiteral("Info=Mandant: %1, Code: 3 Vorlage fett").arg(mandant)})
        EXPECT_TRUE(zeilen.contains(z)) << z.toStdString() << '\n' << zeilen.join(u'\n').toStdString();
    // Only the key is checked here, because the test has no fixed value to compare it with.
    EXPECT_TRUE(std::any_of(zeilen.begin(), zeilen.end(), [](const QString& z) { return z.startsWith(QStringLiteral("Erstellt=")); }));

    // The folder's text, written by hand, stays when the set is stored again with its OK.
    for (QString& z : zeilen)
        if (z.startsWith(QStringLiteral("Info=")))
            z = QStringLiteral("Info=Fett in allen Mandanten");
    EAFormatDateiSchreiben(ini, zeilen);
    d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    // Renaming the set shows which entries follow a save and which do not: Bezeichnung takes the
    // new name and Version goes from 1 to 2, while the Info line edited by hand stays.
    FeldTippe(d->edBezeichnung, QStringLiteral("Vorlage sehr fett"));
    Ok();
    zeilen = EAFormatDateiLesen(ini);
    for (const QString& z : {QStringLiteral("Version=2"), QStringLiteral("Bezeichnung=Vorlage sehr fett"),
                             QStringLiteral("Info=Fett in allen Mandanten")})
        EXPECT_TRUE(zeilen.contains(z)) << z.toStdString() << '\n' << zeilen.join(u'\n').toStdString();
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(Formatierung, ASetFromATemplateIsReadOnlyAndTheTemplateSaysSo)
{
    speichern(eafReihe, 1, QStringLiteral("Vorlage fett"), [](TEAFormatMgr& m) {
        m.Level().GetItemsByLevel(99)->New(eaftFont_Bold)->SetWertAsString(QStringLiteral("J"));
    });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("als Vorbild"));
    Taste(d->nbExport, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("ist Vorbild"));
    // The button works once per set. From then on the template is renewed by saving the set, as
    // the last part of this test shows.
    EXPECT_FALSE(d->nbExport->isEnabled());
    d->close();
    QApplication::processEvents();

    // A new set chosen from that template.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* form) {
        auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
        f->show();
        QApplication::processEvents();
        // Exactly one template is expected, the one stored a moment ago, because the user template
        // folder belongs to this test alone.
        ASSERT_EQ(f->vtData->topLevelItemCount(), 1);
        f->vtData->setCurrentItem(f->vtData->topLevelItem(0));
        Taste(f->vtData, Qt::Key_Return);
    });
    Taste(liste->lvData, Qt::Key_Insert);
    auto* n = Detail<TfmEAFormatierungD>(liste);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->lbCopy->isVisible());
    EXPECT_EQ(n->lbCopy->text(), QStringLiteral("Abgeleitet: kann nicht geändert werden!"));
    EXPECT_EQ(n->edBaseInfo->text(), QStringLiteral("Vorlage fett"));
    EXPECT_TRUE(n->edCode->isEnabled()) << "a new derived set still takes its code";
    EXPECT_FALSE(n->edBezeichnung->isEnabled());
    for (QToolButton* b : n->AddButtons)
        EXPECT_FALSE(b->isEnabled());
    // The levels of a derived set can still be selected and its options looked at. Only the two
    // panels of each frame are locked.
    level(n, QStringLiteral("Konten"));
    auto fs = frames(n);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_FALSE(fs[0]->pnLeft->isEnabled());
    EXPECT_FALSE(fs[0]->pnRight->isEnabled());
    FeldTippe(n->edCode, QStringLiteral("7"));
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafReihe, 7);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->EAFormatierungEx()->Rec()->LBase_GUID().trimmed().isEmpty());
    // Nothing was added in the editor, so this option can only have come from the template.
    EXPECT_EQ(optionen(*m, 99), QStringList({QStringLiteral("4=J")}));

    // Opened again, the derived set keeps its code.
    liste->RefreshData();
    QApplication::processEvents();
    auto* wieder = aendern("miBWASammFormulargestaltungFormatierungenZeilen", 1);
    ASSERT_NE(wieder, nullptr);
    EXPECT_EQ(wieder->edCode->text(), QStringLiteral("7"));
    // The code of a derived set can be entered only while the set is new. Once it is stored, the
    // code is fixed like everything else.
    EXPECT_FALSE(wieder->edCode->isEnabled());
    EXPECT_TRUE(wieder->lbCopy->isVisible());
    wieder->close();
    QApplication::processEvents();

    // The template changed and saved is stored as template again; the derived set follows it.
    auto* vorlage = aendern("miBWASammFormulargestaltungFormatierungenZeilen", 0);
    ASSERT_NE(vorlage, nullptr);
    EXPECT_EQ(vorlage->edCode->text(), QStringLiteral("1"));
    level(vorlage, QStringLiteral("Konten"));
    hinzufuegen(vorlage, eaftFont_Italic);
    Fokus(vorlage->edBezeichnung);
    Ok();
    QApplication::processEvents();
    auto gefolgt = gespeichert(eafReihe, 7);
    ASSERT_NE(gefolgt, nullptr);
    // Set 7 was not opened for this change. Saving set 1 stored the template again, and set 7 took
    // over its options, with N for the italic option because no value was chosen.
    EXPECT_EQ(optionen(*gefolgt, 99), QStringList({QStringLiteral("4=J"), QStringLiteral("5=N")}));
    // The first storing as template gave version 1 and the save just now version 2. fBase_Version
    // records which version of the template the derived set matches.
    EXPECT_EQ(gefolgt->EAFormatierungEx()->Rec()->fBase_Version, 2);
}

// Opening a format list updates the standard structures: a set derived from a template whose
// successor is now in the template store moves on to it and takes its options.
TEST_F(Formatierung, ADerivedSetMovesOnToTheSuccessorOfItsTemplateWhenAListOpens)
{
    // Set 1 becomes the old template and set 2 its successor. They differ only in the italic
    // option, so that option shows later which of the two the derived set follows.
    speichern(eafReihe, 1, QStringLiteral("Vorlage fett"), [](TEAFormatMgr& m) {
        m.Level().GetItemsByLevel(99)->New(eaftFont_Bold)->SetWertAsString(QStringLiteral("J"));
    });
    speichern(eafReihe, 2, QStringLiteral("Nachfolger"), [](TEAFormatMgr& m) {
        m.Level().GetItemsByLevel(99)->New(eaftFont_Bold)->SetWertAsString(QStringLiteral("J"));
        m.Level().GetItemsByLevel(99)->New(eaftFont_Italic)->SetWertAsString(QStringLiteral("J"));
    });
    auto vorlage = gespeichert(eafReihe, 1);
    auto folger = gespeichert(eafReihe, 2);
    ASSERT_TRUE(vorlage && folger);
    const QString alt = vorlage->EAFormatierungEx()->Rec()->LGUID();
    const QString neu = folger->EAFormatierungEx()->Rec()->LGUID();
    EAFormatAlsVorbildSpeichern(*vorlage);
    EAFormatAlsVorbildSpeichern(*folger);
    // The set is given a base GUID and no options of its own. That it reads back with 4=J shows
    // that a derived set is filled from its template when it is stored.
    speichern(eafReihe, 7, QStringLiteral("Abgeleitet"), [&](TEAFormatMgr& m) { m.EAFormatierungEx()->Rec()->SBase_GUID(alt); });
    {
        auto m = gespeichert(eafReihe, 7);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(optionen(*m, 99), QStringList({QStringLiteral("4=J")})) << "it follows its template";
    }
    // The successor names the template it follows and the basis it was made for.
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    QString basis;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtBasis && r.nummer == 1)
            basis = r.baseGuid;
    const QString ini = BenutzerVorlagenOrdner(neu) + QStringLiteral("/Info.ini");
    // The added BasisGUID entry is what makes the second template a successor of the first. Up to
    // here the two are unrelated templates in the same store.
    EAFormatDateiSchreiben(ini, EAFormatDateiLesen(ini) << QStringLiteral("BasisGUID=") + alt << QStringLiteral("BasisgliederungGUID=") + basis);
    {
        TEAGliederungSyncMgr mgr;
        // Set 1 has no base GUID, so there is nothing for it to move on from, even though a
        // successor of its own template exists.
        EXPECT_FALSE(mgr.UpdateFmtToBetterBase(vorlage->EAFormatierungEx()->Rec()->fID, true)) << "a set of no template stays";
    }

    // Opening the list is the action under test. Its pointer is only checked for null, and the
    // effect is read from the database.
    auto* b = Befehl<TfmEAFormatierungBasisB>("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(b, nullptr);
    auto m = gespeichert(eafReihe, 7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EAFormatierungEx()->Rec()->LBase_GUID(), neu);
    EXPECT_EQ(optionen(*m, 99), QStringList({QStringLiteral("4=J"), QStringLiteral("5=J")}));
    // The version belongs to the new template, which has been stored once so far. It is not
    // counted on from the old one.
    EXPECT_EQ(m->EAFormatierungEx()->Rec()->fBase_Version, 1);
    EXPECT_TRUE(gespeichert(eafReihe, 1)->EAFormatierungEx()->Rec()->LBase_GUID().trimmed().isEmpty());
    TEAGliederungSyncMgr mgr;
    // The update has to be repeatable: set 7 now follows the successor, for which no further
    // successor is stored, so a second run moves nothing.
    EXPECT_EQ(mgr.UpdateAllFmtToBetterBase(), 0) << "nothing left to move";
    // Stored again, the successor's Info.ini keeps the keys a format set's save does not write.
    EAFormatAlsVorbildSpeichern(*folger);
    const QStringList wieder = EAFormatDateiLesen(ini);
    EXPECT_TRUE(wieder.contains(QStringLiteral("BasisGUID=") + alt)) << wieder.join(u'\n').toStdString();
    EXPECT_TRUE(wieder.contains(QStringLiteral("BasisgliederungGUID=") + basis));
    EXPECT_TRUE(wieder.contains(QStringLiteral("Version=2")));
}

TEST_F(Formatierung, ALevelKeepsItsScrollPositionAndTheWheelMovesEightPixelsANotch)
{
    // Twelve frames make the first level taller than the window, while the second has a single
    // one. Going there and back therefore shows whether the position is remembered for each level.
    speichern(eafReihe, 1, QStringLiteral("Lang"), [](TEAFormatMgr& m) {
        TEAFormatOptionList* l = m.Level().GetItemsByLevel(1);
        for (int i = 0; i < 12; ++i)
            l->New(eaftAnzeigeart);
        m.Level().GetItemsByLevel(2)->New(eaftFont_Bold);
    });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    d->resize(820, 500);
    level(d, QStringLiteral("1"));
    QApplication::processEvents();
    QScrollBar* sb = d->sxClient->verticalScrollBar();
    // setValue limits its argument to the maximum. Without enough content the bar would stop
    // early, and the expected 108 would say nothing about the wheel.
    ASSERT_GT(sb->maximum(), 100);
    sb->setValue(100);
    // An angle delta of -120 is one notch downwards. From 100 the bar has to reach 100 + 8 = 108.
    QWheelEvent rad(QPointF(10, 10), d->sxClient->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d->sxClient->viewport(), &rad);
    EXPECT_EQ(sb->value(), 108);
    level(d, QStringLiteral("2"));
    level(d, QStringLiteral("1"));
    QApplication::processEvents();
    EXPECT_EQ(sb->value(), 108);
}

TEST_F(Formatierung, AConditionIsEditedInTheFormulaEditorAndStored)
{
    // In a column set level 1 has the caption "Werte", whereas in a row set it is shown as "1".
    speichern(eafSpalte, 1, QStringLiteral("Bedingt"), [](TEAFormatMgr& m) { m.Level().GetItemsByLevel(1)->New(eaftFont_Color); });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenSpalten");
    ASSERT_NE(d, nullptr);
    level(d, QStringLiteral("Werte"));
    auto fs = frames(d);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_FALSE(fs[0]->cbHatBedingung->isChecked());
    // The box only indicates whether there is a condition. It is set through the button beside it,
    // whose font turns bold as well.
    EXPECT_FALSE(fs[0]->cbHatBedingung->isEnabled());
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [](TFormBase* form) {
        auto* e = static_cast<TfmExprEd*>(form);
        e->show();
        QApplication::processEvents();
        e->meExpression->setFocus();
        QTest::keyClicks(e->meExpression, QStringLiteral("= (Wert < Saldo(\"\")) und (System.SpalteInfo.Nr = 2)"));
        e->btOk->click();
    });
    Taste(fs[0]->nbBedingung, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(fs[0]->cbHatBedingung->isChecked());
    EXPECT_TRUE(fs[0]->nbBedingung->font().bold());
    // The focus is moved to a field of the set before OK, so that the input is finished as it
    // would be for a user leaving the frame.
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafSpalte, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Level().FindByLevel(1)->Items(0)->Bedingung(), QStringLiteral("= (Wert < Saldo(\"\")) und (System.SpalteInfo.Nr = 2)"));
}

TEST_F(Formatierung, AConditionNamesLinesOfTheFormulasStructureByMatchcode)
{
    // The formulas structure has to be stored before the editor opens, since the names in a
    // condition are looked up in it. Saving the root takes the line below it along.
    TEAGliederungEx formeln;
    formeln.InitAsNewSumme(gtFormeln);
    formeln.Rec().SBezeichnung(QStringLiteral("Formeln"));
    auto* kassa = new TEAGliederungEx(&formeln);
    kassa->InitAsNewSumme(gtFormeln);
    kassa->Rec().SBezeichnung(QStringLiteral("Kassa"));
    kassa->Rec().SMatchcode(QStringLiteral("KASSA"));
    kassa->Rec().SSubAllowed_Nr(gaAktiv);
    formeln.Speichern();
    // The translated formula names the line by an identifier made from its GUID, not by its
    // matchcode. KASSA_A becomes this identifier followed by _A.
    const QString id = EAGldGUIDIdentifier(kassa->MyGUID());

    speichern(eafSpalte, 1, QStringLiteral("Bedingt"), [](TEAFormatMgr& m) { m.Level().GetItemsByLevel(1)->New(eaftFont_Color); });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenSpalten");
    ASSERT_NE(d, nullptr);
    level(d, QStringLiteral("Werte"));
    auto fs = frames(d);
    ASSERT_EQ(fs.size(), 1u);
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* form) {
        auto* e = static_cast<TfmEAGldExprEd*>(form);
        e->show();
        QApplication::processEvents();
        EXPECT_FALSE(e->edMatchcode->isVisible());
        e->meExpression->setFocus();
        // A misspelt line name is refused and marked.
        QTest::keyClicks(e->meExpression, QStringLiteral("= KASSE_A > Wert"));
        ui.services.ExpectMessage(QString(), mrOk);
        e->btOk->click();
        // A refused OK leaves the editor open with the unknown name selected, so the callback can
        // go on in the same form.
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->meExpression->textCursor().selectedText(), QStringLiteral("KASSE_A"));
        // Only the wrong name is selected after the refusal. Selecting all first makes the next
        // input replace the whole formula, not just that word.
        QTest::keyClick(e->meExpression, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e->meExpression, QStringLiteral("= KASSA_A > Wert"));
        EXPECT_EQ(e->edTranslated->toPlainText(), QStringLiteral("= ") + id + QStringLiteral("_A > Wert"));
        // The variables list the cell's values, described, but not the line names.
        e->tvObj->setFocus();
        QTest::keyClick(e->tvObj, Qt::Key_Home);
        ASSERT_EQ(e->tvObj->currentItem()->text(0), QStringLiteral("Konstanten, Variablen"));
        QStringList namen;
        QString wert;
        for (int i = 0; i < e->lvProps->topLevelItemCount(); ++i) {
            namen << e->lvProps->topLevelItem(i)->text(0);
            if (namen.last() == QStringLiteral("Wert"))
                wert = e->lvProps->topLevelItem(i)->toolTip(0);
        }
        EXPECT_TRUE(namen.contains(QStringLiteral("Wert2"))) << namen.join(u',').toStdString();
        EXPECT_FALSE(namen.contains(QStringLiteral("KASSA_A"))) << namen.join(u',').toStdString();
        EXPECT_EQ(wert, QStringLiteral("Aktueller Wert")) << namen.join(u',').toStdString();
        e->btOk->click();
    });
    Taste(fs[0]->nbBedingung, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(fs[0]->cbHatBedingung->isChecked());
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    auto m = gespeichert(eafSpalte, 1);
    ASSERT_NE(m, nullptr);
    // The condition reads back with the matchcode as it was typed, although the editor showed the
    // translated form with the identifier.
    EXPECT_EQ(m->Level().FindByLevel(1)->Items(0)->Bedingung(), QStringLiteral("= KASSA_A > Wert"));
}

TEST_F(Formatierung, ARowSetOpenedForOneResultLineOffersItsOwnLevel)
{
    TEAFormatMgr m(efgiReihe, QStringLiteral("Zeile"));
    m.New();
    const QString zeile = QStringLiteral("{5B0C7E12-1111-4C2B-9E45-0123456789AB}");
    // The form is declared after the manager it works on, so it is destroyed first and never holds
    // a manager that is already gone.
    std::unique_ptr<TfmEAFormatierungD> d(TFormBase::CreateForm<TfmEAFormatierungD>());
    d->SetMgr(&m);
    d->OhneCode = true;
    d->CurrResultGUID = zeile;
    // The level, the GUID and the flag are set before ShowData, which builds the level list and
    // makes the first selection from them.
    d->selectLevel = 99;
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [&](TFormBase*) {
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(d->vtLevel->currentItem()->text(0), QStringLiteral("Konten")) << "the level asked for";
        // The 28 levels of any row set plus one for this result line, which stands last at index
        // 28.
        EXPECT_EQ(d->vtLevel->topLevelItemCount(), 29);
        EXPECT_EQ(d->vtLevel->topLevelItem(28)->text(0), QStringLiteral("Aktuell"));
        level(d.get(), QStringLiteral("Aktuell"));
        hinzufuegen(d.get(), eaftFont_Underline);
        Ok();
    });
    ASSERT_EQ(d->ShowData(dmChange), mrOk);
    // Options of a single result line are kept under its GUID in a list of their own, apart from
    // the numbered levels.
    TEAFormatOptionList* eigen = m.ResultGUIDList().FindByGUID(zeile);
    ASSERT_NE(eigen, nullptr);
    ASSERT_EQ(eigen->Count(), 1);
    EXPECT_EQ(eigen->Items(0)->formatOptionType(), eaftFont_Underline);
    EXPECT_FALSE(gespeichert(eafReihe, m.EAFormatierungEx()->Rec()->fCode)) << "a set of the caller's is the caller's to store";
}

TEST_F(Formatierung, ACopyTakesTheNextCodeWithOptionsOfItsOwn)
{
    speichern(eafReihe, 4, QStringLiteral("Original"), [](TEAFormatMgr& m) {
        m.Level().GetItemsByLevel(3)->New(eaftFont_Size)->SetWertAsString(QStringLiteral("14"));
    });
    auto* b = Befehl<TfmEAFormatierungBasisB>("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0), QStringList({QStringLiteral("Zeilenformatierung")}));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Shift+Insert copies the current row, while plain Insert starts a new set. No template choice
    // is expected here, so a copy must not ask for one.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmEAFormatierungD>(b);
    ASSERT_NE(d, nullptr);
    // The next code follows the highest one in use; the free codes 1 to 3 are not filled up.
    EXPECT_EQ(d->edCode->text(), QStringLiteral("5"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Kopie"));
    level(d, QStringLiteral("3"));
    auto fs = frames(d);
    ASSERT_EQ(fs.size(), 1u);
    FeldTippe(static_cast<TfrmEAFormatOptionInteger*>(fs[0])->edInteger, QStringLiteral("9"));
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    auto original = gespeichert(eafReihe, 4), kopie = gespeichert(eafReihe, 5);
    ASSERT_TRUE(original && kopie);
    EXPECT_EQ(original->EAFormatierungEx()->Rec()->LBezeichnung().trimmed(), QStringLiteral("Original"));
    EXPECT_EQ(optionen(*original, 3), QStringList({QStringLiteral("3=14")})) << "the copy's change is its own";
    EXPECT_EQ(optionen(*kopie, 3), QStringList({QStringLiteral("3=9")}));
    // The GUID identifies a set towards its template and names the template's folder, so a copy
    // must not share it with the original.
    EXPECT_NE(original->EAFormatierungEx()->Rec()->LGUID(), kopie->EAFormatierungEx()->Rec()->LGUID());
}

TEST_F(Formatierung, CancellingTheTemplateChoiceClosesTheNewSet)
{
    auto* b = Befehl<TfmEAFormatierungBasisB>("miBWASammFormulargestaltungFormatierungenSpalten");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) {
        f->show();
        QApplication::processEvents();
        Taste(static_cast<TfmEAGldSyncAuswahl*>(f)->vtData, Qt::Key_Escape);
    });
    Taste(b->lvData, Qt::Key_Insert);
    // Two rounds of events let the closing of the new editor, and whatever it posts in turn,
    // finish before the windows are counted.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(Werkzeugfenster<TfmEAFormatierungD>().empty());
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    // The walk starts at the first record of the whole table, so status 9 means that there is no
    // set of either group, not just none with the expected code.
    f.GetPB()->First();
    EXPECT_EQ(f.GetPB()->status(), 9) << "nothing stored";
}

// Both format lists of the layout menu bring the standard structures up to date before they open.
class FormatierungListe : public Formatierung, public testing::WithParamInterface<const char*> {
protected:
    // The program's own standard templates, as installed beside it.
    void SetUp() override
    {
        // This has to come before the base SetUp, which would otherwise create the standard basis.
        // The tests then could not show that opening a list imports it.
        mitBasis = false;
        Formatierung::SetUp();
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    }
    void TearDown() override
    {
        // Like the user template folder this is a global variable. It is emptied so that later
        // tests do not find the shipped templates.
        ProgImportOrdnerSTD.clear();
        Formatierung::TearDown();
    }
};

TEST_P(FormatierungListe, OpeningTheListImportsTheMissingStandardStructuresFirst)
{
    // The roots are read anew on each call, so the same lambda serves before and after the import.
    // Sorting makes the comparison independent of the order in which structures are created, while
    // duplicates still count.
    const auto arten = [] {
        std::vector<int> a;
        for (const auto& r : TEAGliederungEx::AlleRoots())
            a.push_back(int(r.art));
        std::sort(a.begin(), a.end());
        return a;
    };
    ASSERT_TRUE(arten().empty()) << "the client starts without structures";
    // Its basis template is asked for first; Enter takes the first of the shipped ones.
    bool gefragt = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&gefragt](TFormBase* f) {
        // The flag is set before the ASSERT below, which on failure leaves only this callback. A
        // window that is not exposed is then reported as such and not as a choice that was never
        // offered.
        gefragt = true;
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        Taste(f, Qt::Key_Return);
    });
    ASSERT_NE(Befehl<TfmEAFormatierungBasisB>(GetParam()), nullptr);
    EXPECT_TRUE(gefragt);
    // The basis, P&L and balance sheet, the formula collection, the three key-figure structures
    // and the nine form layouts.
    std::vector<int> erwartet{int(gtBasis), int(gtGuV), int(gtBilanz), int(gtFormeln)};
    // Together with the four single structures this makes 4 + 3 + 9 = 16 roots. A template added
    // to or taken from the shipped ones changes these counts.
    erwartet.insert(erwartet.end(), 3, int(gtKennzahlen));
    erwartet.insert(erwartet.end(), 9, int(gtAuswertung));
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(arten(), erwartet);
}

// Each command is run as a test of its own, so the second list also starts from a client without
// structures.
INSTANTIATE_TEST_SUITE_P(Befehle, FormatierungListe,
                         testing::Values("miBWASammFormulargestaltungFormatierungenZeilen",
                                         "miBWASammFormulargestaltungFormatierungenSpalten"));

TEST_F(Formatierung, TypingACodeInTheListFindsTheSetOfThatCodeInTheListsGroup)
{
    // The gaps between the codes matter: 7 lies between 5 and 9 and exists only as a column set.
    for (int32_t code : {1, 5, 9})
        speichern(eafReihe, code, QStringLiteral("Zeilen %1").arg(code));
    speichern(eafSpalte, 7, QStringLiteral("Spalten 7"));
    auto* b = Befehl<TfmEAFormatierungBasisB>("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 1), QStringList({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("9")}));
    ASSERT_NE(b->FindEdit(), nullptr);
    FeldTippe(b->FindEdit(), QStringLiteral("5"));
    QApplication::processEvents();
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    EXPECT_EQ(b->lvData->currentItem()->text(3), QStringLiteral("Zeilen 5"));
    FeldTippe(b->FindEdit(), QStringLiteral("7"));
    QApplication::processEvents();
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    // A code that the list does not have moves to the next higher one, so 7 lands on 9. The search
    // stays within the group of the list even though the table does hold a 7.
    EXPECT_EQ(b->lvData->currentItem()->text(3), QStringLiteral("Zeilen 9")) << "the column set 7 is not in the row list";
}

TEST_F(Formatierung, GoingOnToTheNextSetStoresTheShownOneAndShowsTheNext)
{
    speichern(eafReihe, 1, QStringLiteral("Erste"), [](TEAFormatMgr& m) { m.Level().GetItemsByLevel(1)->New(eaftFont_Bold); });
    speichern(eafReihe, 2, QStringLiteral("Zweite"), [](TEAFormatMgr& m) { m.Level().GetItemsByLevel(1)->New(eaftFont_Size); });
    auto* d = aendern("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(d, nullptr);
    level(d, QStringLiteral("1"));
    hinzufuegen(d, eaftFont_Italic);
    // Ctrl+PageDown goes on to the next set within the same editor, so d stays valid and shows
    // other data afterwards.
    Taste(d->edBezeichnung, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Zweite"));
    EXPECT_EQ(d->edCode->text(), QStringLiteral("2"));
    level(d, QStringLiteral("1"));
    EXPECT_EQ(frameTypen(d), (std::vector<int> {eaftFont_Size}));
    auto erste = gespeichert(eafReihe, 1), zweite = gespeichert(eafReihe, 2);
    ASSERT_TRUE(erste && zweite);
    // OK was never pressed. The added italic option is in the database because moving on saves
    // first; both options still have their default N.
    EXPECT_EQ(optionen(*erste, 1), QStringList({QStringLiteral("4=N"), QStringLiteral("5=N")})) << "stored before going on";
    EXPECT_EQ(optionen(*zweite, 1).size(), 1);
}

TEST_F(Formatierung, DeletingASetFromTheListTakesItsOptionsWith)
{
    speichern(eafReihe, 1, QStringLiteral("Bleibt"), [](TEAFormatMgr& m) { m.Level().GetItemsByLevel(1)->New(eaftFont_Bold); });
    speichern(eafReihe, 2, QStringLiteral("Geht"), [](TEAFormatMgr& m) {
        m.Level().GetItemsByLevel(1)->New(eaftFont_Size);
        m.Level().GetItemsByLevel(99)->New(eaftFont_Italic);
    });
    auto* b = Befehl<TfmEAFormatierungBasisB>("miBWASammFormulargestaltungFormatierungenZeilen");
    ASSERT_NE(b, nullptr);
    // Rows stand in code order, so index 1 is the set with code 2, the one named in the expected
    // question.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    ui.services.ExpectMessage(QStringLiteral("Formatierung für Zeilenformatierung Code: 2"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gespeichert(eafReihe, 2), nullptr);
    EXPECT_EQ(Spalte(b, 1), QStringList({QStringLiteral("1")}));
    TEAFormatOption o;
    // The loop runs until a nonzero status. Admitting only 9, the end of the table, lets it finish
    // there in the normal way.
    o.GetPB()->SetStatusFilter({9});
    int optionenGesamt = 0;
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        ++optionenGesamt;
    // Three options were stored, two of them in the deleted set. The count goes over the whole
    // option table, so records left behind without a set would still be found.
    EXPECT_EQ(optionenGesamt, 1) << "only the remaining set's option";
}

} // namespace
