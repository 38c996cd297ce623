#include "ExampleForms.h"

#include "base/controls/FEnumB.h"
#include "base/forms/FBaseSimpleB.h"
#include "base/records/SSMkAccDD.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

namespace {

void SendKey(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The enumeration table of the example dictionary: key 0 the id, key 1 base and id, key 2 base
// and short code.
class EnumBrowseTest : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        TFileSpec spec {};
        spec.RecordLen = sizeof(DDEnumRow);
        spec.PageSize = 4096;
        spec.Indices = 3;
        spec.KeyBuff[0] = Seg(1, 4, 0x102, 1);
        spec.KeyBuff[1] = Seg(5, 4, 0x112, 1);
        spec.KeyBuff[2] = Seg(1, 4, 0x102, 1);
        spec.KeyBuff[3] = Seg(5, 4, 0x112, 1);
        spec.KeyBuff[4] = Seg(9, 3, 0x102, 0);
        ASSERT_EQ(0, CreateFile(dict->fLocation + TDDEnum::DDFile(), spec, -1));
        // The dictionary describes its own enumeration table, as a read catalogue does.
        TTable* t = dict->AddTable(new TTable(90, QStringLiteral("D$Enum"), TDDEnum::DDFile()));
        auto* fId = new TField(901, QStringLiteral("Id"), 1, 0, 4);
        auto* fBase = new TField(902, QStringLiteral("Base"), 1, 4, 4);
        auto* fShort = new TField(903, QStringLiteral("Short"), 0, 8, 3);
        auto* fText = new TField(904, QStringLiteral("Text"), 0, 11, 100);
        for (TField* f : {fId, fBase, fShort, fText})
            t->AddField(f);
        auto* k0 = new TIndex(t, 0, QString(), 0x02);
        k0->AddSegment(fId);
        t->AddIndex(k0);
        auto* k1 = new TIndex(t, 1, QString(), 0x02);
        k1->AddSegment(fBase);
        k1->AddSegment(fId);
        t->AddIndex(k1);
        auto* k2 = new TIndex(t, 2, QString(), 0x02);
        k2->AddSegment(fBase);
        k2->AddSegment(fShort);
        t->AddIndex(k2);
        SetCatalogueDictionary(dict);
    }
    void TearDown() override
    {
        delete form.data();
        SetCatalogueDictionary(nullptr);
        ExampleFormsTest::TearDown();
    }
    void AddValue(int32_t base, int32_t ordinal, const QString& shortCode, const QString& text)
    {
        TDDEnum e;
        e.SetDictionary(dict);
        e.d.Id = base + ordinal;
        e.d.Base = base;
        e.SetShort(shortCode);
        e.SetText(text);
        e.GetPB()->Insert();
        ASSERT_EQ(0, e.GetPB()->status()) << shortCode.toStdString();
    }
    // Three neighbouring domains (base ids 50, 100, 150); 100 is the one under test, entered out of code order.
    void FillDomains()
    {
        AddValue(50, 1, "Z", "Vorher");
        AddValue(100, 2, "M", "Monat");
        AddValue(100, 1, "J", "Jahr");
        AddValue(100, 3, "Q", "Quartal");
        AddValue(150, 1, "A", "Nachher");
        AddValue(150, 2, "B", "Nachher 2");
    }
    // The short codes and texts of the rows shown.
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < form->lvData->ItemCount(); ++i)
            rows << form->lvData->Item(i)->text(0) + "|" + form->lvData->Item(i)->text(1);
        return rows;
    }
    QPointer<TfmEnumB> form;
};

TEST_F(EnumBrowseTest, DomainOfThreeValuesShowsExactlyThemThreeRowsHighAndSelects)
{
    FillDomains();
    form = TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelect, 100, dict);
    EXPECT_TRUE(form->windowTitle().startsWith("Auswahl"));
    EXPECT_EQ(form->enumBase(), 100);
    EXPECT_EQ(form->GetKeyNo(), 2) << "ordered by short code";
    EXPECT_TRUE(form->GetDetailClass().IsNull());
    EXPECT_EQ(form->lvData->headerItem()->text(0), "Kurz");
    EXPECT_EQ(form->lvData->headerItem()->text(1), "Text");
    QStringList shown;
    int rowsHigh = -1;
    ui.ExpectModal("fmEnumB", [&](TFormBase*) {
        QApplication::processEvents();
        shown = Rows();
        TMkCListView* lv = form->lvData;
        rowsHigh = lv->Scroll()->MaxRows();
        EXPECT_EQ(form->height(), form->GetHeightForLines(3)) << "the list's client area holds exactly three rows";
        EXPECT_FALSE(form->nbAendern->isVisible());
        EXPECT_FALSE(form->nbLoeschen->isVisible());
        EXPECT_FALSE(form->pnButtons->isVisible());
        EXPECT_FALSE(form->miNeu->isVisible());
        lv->SetRow(2);
        QApplication::processEvents();
        EXPECT_TRUE(form->ValidSelection());
        EXPECT_TRUE(form->miAuswaehlen->isEnabled());
        EXPECT_EQ(lv->GetRow(), 2);
        form->miAuswaehlen->trigger();
    });
    EXPECT_EQ(form->ShowModalAndSelect(QRect()), mrOk);
    EXPECT_EQ(shown, (QStringList {"J|Jahr", "M|Monat", "Q|Quartal"}));
    EXPECT_EQ(rowsHigh, 3);
    std::unique_ptr<TRecord> rec = form->CreateSelectedRec();
    ASSERT_TRUE(rec);
    EXPECT_EQ(static_cast<TDDEnum*>(rec.get())->GetShort(), "M");
    EXPECT_EQ(static_cast<TDDEnum*>(rec.get())->GetOrdinal(), 2);
}

TEST_F(EnumBrowseTest, NeighbouringDomainsStayOutAndALongDomainKeepsTheWindowHeight)
{
    FillDomains();
    for (int i = 1; i <= 30; ++i)
        AddValue(200, i, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Wert %1").arg(i));
    AddValue(250, 1, "00", "Fremd");
    struct Case {
        int32_t base;
        QStringList first;
        int count;
    } cases[] = {
        {150, {"A|Nachher", "B|Nachher 2"}, 2},
        {50, {"Z|Vorher"}, 1},
        {200, {"01|Wert 1", "02|Wert 2"}, -1},
        {120, {}, 0},
    };
    for (const Case& c : cases) {
        form = TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelect, c.base, dict);
        const int designed = form->height();
        QStringList shown;
        int maxRows = 0;
        ui.ExpectModal("fmEnumB", [&](TFormBase*) {
            QApplication::processEvents();
            shown = Rows();
            maxRows = form->lvData->Scroll()->MaxRows();
            SendKey(form->lvData, Qt::Key_Escape);
        });
        EXPECT_NE(form->ShowModalAndSelect(QRect()), mrOk);
        if (c.count >= 0) {
            EXPECT_EQ(shown, c.first) << c.base;
            if (c.count > 0)
                EXPECT_EQ(maxRows, c.count) << c.base;
        } else {
            ASSERT_GE(shown.size(), 2);
            EXPECT_EQ(shown.mid(0, 2), c.first);
            // A full window keeps its size, down to whole rows.
            EXPECT_LE(form->height(), designed);
            EXPECT_GT(form->height(), designed - form->lvData->GetRowHeight());
            EXPECT_EQ(form->height(), form->GetHeightForLines(maxRows)) << "a full window shows whole rows";
            for (const QString& row : shown)
                EXPECT_TRUE(row.startsWith("0") || row.startsWith("1") || row.startsWith("2") || row.startsWith("3"));
            EXPECT_FALSE(shown.contains("00|Fremd"));
        }
        delete form.data();
    }
}

TEST_F(EnumBrowseTest, FilterHandlersPassExactlyTheOwnDomain)
{
    form = TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelect, 100, dict);
    TDDEnum e;
    for (int32_t base : {50, 100, 150}) {
        e.d.Base = base;
        bool show = base != 100;
        bool go = base != 100;
        form->fiStandardFilter(nullptr, &e, show);
        form->fiStandardFilterStop(nullptr, &e, go);
        EXPECT_EQ(show, base == 100) << base;
        EXPECT_EQ(go, base == 100) << base;
    }
    TExKonto other;
    bool show = true;
    form->fiStandardFilter(nullptr, &other, show);
    EXPECT_FALSE(show) << "a record of another table is no value of the domain";
    form->SetEnumBase(150);
    e.d.Base = 150;
    form->fiStandardFilter(nullptr, &e, show);
    EXPECT_TRUE(show);
}

// ---------------------------------------------------------------- simple browse

class SimpleBrowseTest : public ExampleFormsTest {};

TEST_F(SimpleBrowseTest, CloseReturnsCancelAndSelectionNeedsAnItem)
{
    QPointer<TFormBaseSimpleB> f = TFormBase::CreateForm<TFormBaseSimpleB>();
    EXPECT_TRUE(f->GetDetailClass().IsNull());
    EXPECT_EQ(f->miSchliessen->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(f->miAuswaehlen->shortcut(), QKeySequence(Qt::Key_Return));
    f->lvData->setColumnCount(1);
    auto* item = new QTreeWidgetItem(f->lvData, QStringList {"Eins"});
    bool before = true;
    bool after = false;
    ui.ExpectModal("FormBaseSimpleB", [&](TFormBase*) {
        before = f->ValidSelection();
        item->setSelected(true);
        after = f->ValidSelection();
        f->miSchliessen->trigger();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    delete f.data();
}

} // namespace
