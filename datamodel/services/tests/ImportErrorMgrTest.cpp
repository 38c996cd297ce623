#include "datamodel/services/ImportErrorMgr.h"

#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Captures the import messages a test sends and restores the previous sink afterwards.
class ImportErrorMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = SetIEMsgSink([this](const TIEMsg& m) {
            levels.push_back(m.Level());
            sent.push_back(m.Text());
        });
    }
    void TearDown() override
    {
        SetIEMsgSink(std::move(m_old));
        InternerAdmin = false;
    }
    QString ErrorOf(const QString& config, int32_t id, const std::vector<TFormatArg>& args)
    {
        try {
            mgr.Msg(config, id, args);
        } catch (const EImpExpException& e) {
            return e.Message();
        }
        ADD_FAILURE() << "no error for " << config.toStdString() << " " << id;
        return QString();
    }

    TImportErrorMgr mgr;
    std::vector<QString> sent;
    std::vector<int> levels;

private:
    TIEMsgSink m_old;
};

TEST_F(ImportErrorMgrTest, BuiltInTableAndNames)
{
    const auto& msgs = ImportErrorMgrMsgs();
    for (int i = 0; i < ImportErrorMgrMsgCount; ++i) {
        EXPECT_EQ(msgs[size_t(i)].ID, i + 1);
        EXPECT_TRUE(msgs[size_t(i)].ConfigText.isEmpty());
        EXPECT_FALSE(msgs[size_t(i)].ErrorText.isEmpty());
    }
    EXPECT_EQ(ImportErrorMgrResultAsTEXT[iemrRepair], QStringLiteral("Reparieren ohne Warnung"));
    EXPECT_EQ(ImportErrorMgrResultAsTEXT[iemrDefault], QStringLiteral("Default"));

    ASSERT_EQ(mgr.Configs.Count(), 3);
    EXPECT_EQ(mgr.Configs.Item(0)->Name, QStringLiteral("VELTARA"));
    EXPECT_EQ(mgr.Configs.Item(1)->Bezeichnung, QStringLiteral("EinAus Übernahme"));
    EXPECT_EQ(mgr.Configs.Item(2)->Name, QStringLiteral("BUCHEN"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mgr.Configs.Item(i)->BaseConfig, nullptr);
}

TEST_F(ImportErrorMgrTest, ConfigurationsAndItemsAreCreatedOnDemand)
{
    EXPECT_EQ(mgr.Configs.GetItemByName(QString()), nullptr);
    EXPECT_EQ(mgr.Configs.GetItemByName(QStringLiteral("VELTARA")), mgr.Configs.Item(0));
    // The name is compared exactly.
    TImportErrorConfigList* lower = mgr.Configs.GetItemByName(QStringLiteral("veltara"));
    EXPECT_NE(lower, mgr.Configs.Item(0));
    EXPECT_EQ(mgr.Configs.Count(), 4);
    EXPECT_EQ(lower->Count(), 0);

    TImportErrorConfigItem* item = lower->GetItemByID(7);
    EXPECT_EQ(item->Result, iemrError);
    EXPECT_EQ(item->Parent(), lower);
    EXPECT_EQ(lower->GetItemByID(7), item);
    EXPECT_EQ(lower->Count(), 1);
}

TEST_F(ImportErrorMgrTest, AllowedResultsComeFromTheTableAndCheckTheRange)
{
    TImportErrorConfigList* c = mgr.Configs.GetItemByName(QStringLiteral("X"));
    TImportErrorMgrResults r13 = c->GetItemByID(13)->AllowedResults();
    EXPECT_TRUE(r13.Contains(iemrRepair));
    EXPECT_TRUE(r13.Contains(iemrIgnore));
    EXPECT_FALSE(r13.Contains(iemrError));
    EXPECT_THROW(c->GetItemByID(0)->AllowedResults(), ERangeError);
    EXPECT_THROW(c->GetItemByID(25)->AllowedResults(), ERangeError);
}

// Reactions of the built-in configurations: what Msg returns and what it sends.
struct ImportErrorMgrCase {
    const char* config;
    int32_t id;
    TImportErrorMgrResult returned;
    const char* sent; // null: nothing sent
};

TEST_F(ImportErrorMgrTest, BuiltInReactions)
{
    const ImportErrorMgrCase cases[] = {
        { "VELTARA", 1, iemrRepair, nullptr },
        { "EINAUS", 1, iemrIgnore, nullptr },
        { "VELTARA", 9, iemrIgnore, nullptr },
        { "BUCHEN", 13, iemrRepair, nullptr },
        { "EINAUS", 17, iemrWarning, "B7 Buchung mit Lieferart A stimmt nicht mit KU-/LI-Lieferart der Buchung auf B überein!" },
        { "BUCHEN", 10, iemrRepair, "(R:) B7 Buchung mit 0% UST wurde nicht Steuerbar gebucht!" },
        { "VELTARA", 23, iemrWarning, "B7 MOSS/EU-OSS Buchung für A nicht möglich, da das Hausfinanzamt fehlt!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " " + std::to_string(c.id));
        sent.clear();
        levels.clear();
        EXPECT_EQ(mgr.Msg(QString::fromLatin1(c.config), c.id,
                          { QStringLiteral("B7"), QStringLiteral("A"), QStringLiteral("B") }),
                  c.returned);
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], QString::fromUtf8(c.sent));
            EXPECT_EQ(levels[0], 6);
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST_F(ImportErrorMgrTest, ErrorsRaiseWithTheFormattedText)
{
    // Not configured in BUCHEN: created as an error on first use.
    EXPECT_EQ(ErrorOf(QStringLiteral("BUCHEN"), 1, { QStringLiteral("Beleg 5"), QStringLiteral("4000") }),
              QStringLiteral("Beleg 5 Mwst-Art U (Umsatzsteuer) nicht erlaubt bei Sachkonto 4000!"));
    EXPECT_EQ(mgr.Configs.GetItemByName(QStringLiteral("BUCHEN"))->GetItemByID(1)->Result, iemrError);
    // No configuration at all is refused rather than followed into nothing.
    EXPECT_THROW(mgr.Msg(QString(), 1, { QStringLiteral("X"), QStringLiteral("4000") }), EImpExpException);
    // An unknown configuration stops the import as well.
    EXPECT_EQ(ErrorOf(QStringLiteral("NEU"), 14, { QStringLiteral("X") }),
              QStringLiteral("X Direkte Buchung auf Mwst-Sammelkonto!"));
    // Number placeholders take numbers; the separator is the user's.
    const QString pct = FormatText(QStringLiteral("%.2f"), std::vector<TFormatArg> { Extended(20) });
    EXPECT_EQ(ErrorOf(QStringLiteral("VELTARA"), 6, { QStringLiteral("X"), Extended(20), Extended(10) }),
              QStringLiteral("X Fixer Mwst-Prozentsatz %1 in Sachkonto entspricht nicht dem übergebenen Prozentsatz %2!")
                  .arg(pct, FormatText(QStringLiteral("%.2f"), std::vector<TFormatArg> { Extended(10) })));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ImportErrorMgrTest, EmptyContextGivesNoLeadingBlank)
{
    EXPECT_EQ(mgr.Msg(QStringLiteral("VELTARA"), 15, { QString(), QStringLiteral("AT") }), iemrWarning);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QStringLiteral("Direkte Buchung auf Mwst-Sammelkonto mit Steuerart AT! Kombinierte Steuer wird nicht automatisch verbucht!"));
    EXPECT_THROW(mgr.Msg(QStringLiteral("VELTARA"), 15, {}), EConvertError);
}

TEST_F(ImportErrorMgrTest, DefaultTakesTheReactionAndTextOfTheBase)
{
    TImportErrorConfigList* user = mgr.Configs.GetItemByName(QStringLiteral("USER"));
    user->BaseConfig = mgr.Configs.GetItemByName(QStringLiteral("VELTARA"));
    user->GetItemByID(10)->Result = iemrDefault;

    EXPECT_EQ(mgr.Msg(QStringLiteral("USER"), 10, { QStringLiteral("V1") }), iemrRepair);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QStringLiteral("(R:) V1 Buchung mit 0% UST wurde nicht Steuerbar gebucht!"));

    // A base of a base: the reaction is searched along the chain.
    TImportErrorConfigList* user2 = mgr.Configs.GetItemByName(QStringLiteral("USER2"));
    user2->BaseConfig = user;
    user2->GetItemByID(10)->Result = iemrDefault;
    user2->GetItemByID(10)->MsgText[iemrRepairAndWarning] = QStringLiteral("eigener Text %s");
    sent.clear();
    EXPECT_EQ(mgr.Msg(QStringLiteral("USER2"), 10, { QStringLiteral("V2"), QStringLiteral("x") }), iemrRepair);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QStringLiteral("(R:) V2 eigener Text x"));
}

TEST_F(ImportErrorMgrTest, DefaultWithoutReactionStopsTheImport)
{
    TImportErrorConfigList* lone = mgr.Configs.GetItemByName(QStringLiteral("LONE"));
    lone->GetItemByID(14)->Result = iemrDefault;
    EXPECT_EQ(ErrorOf(QStringLiteral("LONE"), 14, { QStringLiteral("X") }),
              QStringLiteral("X Direkte Buchung auf Mwst-Sammelkonto!"));

    // Bases that lead back to themselves must not hang the import.
    TImportErrorConfigList* a = mgr.Configs.GetItemByName(QStringLiteral("A"));
    TImportErrorConfigList* b = mgr.Configs.GetItemByName(QStringLiteral("B"));
    a->BaseConfig = b;
    b->BaseConfig = a;
    a->GetItemByID(14)->Result = iemrDefault;
    b->GetItemByID(14)->Result = iemrDefault;
    EXPECT_EQ(ErrorOf(QStringLiteral("A"), 14, { QStringLiteral("X") }),
              QStringLiteral("X Direkte Buchung auf Mwst-Sammelkonto!"));
    a->GetItemByID(14)->Bezeichnung = QStringLiteral("eigen");
    EXPECT_EQ(a->GetItemByID(14)->BezeichnungEff(), QStringLiteral("eigen"));
    EXPECT_TRUE(b->GetItemByID(14)->BeschreibungEff().isEmpty());
}

TEST_F(ImportErrorMgrTest, MsgTextEffFollowsOwnDefaultAndBase)
{
    TImportErrorConfigList* base = mgr.Configs.GetItemByName(QStringLiteral("VELTARA"));
    TImportErrorConfigList* user = mgr.Configs.GetItemByName(QStringLiteral("USER"));
    user->BaseConfig = base;
    TImportErrorConfigItem* bi = base->GetItemByID(7);
    TImportErrorConfigItem* ui = user->GetItemByID(7);
    const QString table = ImportErrorMgrMsgs()[6].ErrorText;

    // Without a base the default text of the table stands for every allowed reaction.
    EXPECT_EQ(bi->GetMsgText(iemrDefault), table);
    EXPECT_EQ(bi->GetMsgTextEff(iemrWarning), table);
    EXPECT_TRUE(bi->GetMsgText(iemrWarning).isEmpty());
    // Not allowed for 7 and no base: no text.
    EXPECT_TRUE(bi->GetMsgTextEff(iemrRepair).isEmpty());

    // With a base, the own default text is not replaced by the table's.
    EXPECT_TRUE(ui->GetMsgText(iemrDefault).isEmpty());
    EXPECT_EQ(ui->GetMsgTextEff(iemrWarning), table);
    bi->MsgText[iemrWarning] = QStringLiteral("Basis-Warnung");
    EXPECT_EQ(ui->GetMsgTextEff(iemrWarning), QStringLiteral("Basis-Warnung"));
    ui->MsgText[iemrDefault] = QStringLiteral("Eigener Standard");
    EXPECT_EQ(ui->GetMsgTextEff(iemrWarning), QStringLiteral("Eigener Standard"));
    ui->MsgText[iemrWarning] = QStringLiteral("Eigene Warnung");
    EXPECT_EQ(ui->GetMsgTextEff(iemrWarning), QStringLiteral("Eigene Warnung"));
}

TEST_F(ImportErrorMgrTest, NameFromTheRootDescriptionFromTheNearest)
{
    TImportErrorConfigList* base = mgr.Configs.GetItemByName(QStringLiteral("VELTARA"));
    TImportErrorConfigList* user = mgr.Configs.GetItemByName(QStringLiteral("USER"));
    user->BaseConfig = base;
    base->GetItemByID(3)->Bezeichnung = QStringLiteral("Wurzel");
    base->GetItemByID(3)->Beschreibung = QStringLiteral("Basis-Beschreibung");
    TImportErrorConfigItem* ui = user->GetItemByID(3);
    ui->Bezeichnung = QStringLiteral("Eigene");

    EXPECT_EQ(ui->BezeichnungEff(), QStringLiteral("Wurzel"));
    EXPECT_EQ(ui->BeschreibungEff(), QStringLiteral("Basis-Beschreibung"));
    ui->Beschreibung = QStringLiteral("Eigene Beschreibung");
    EXPECT_EQ(ui->BeschreibungEff(), QStringLiteral("Eigene Beschreibung"));
    EXPECT_TRUE(mgr.Configs.GetItemByName(QStringLiteral("EINAUS"))->GetItemByID(3)->BeschreibungEff().isEmpty());
}

TEST_F(ImportErrorMgrTest, InternalAdminWarnsOnSignMismatch)
{
    EXPECT_FALSE(ErrorOf(QStringLiteral("VELTARA"), 21, { QStringLiteral("B"), QStringLiteral("7") }).isEmpty());
    InternerAdmin = true;
    EXPECT_EQ(mgr.Msg(QStringLiteral("VELTARA"), 21, { QStringLiteral("B"), QStringLiteral("7") }), iemrWarning);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QStringLiteral("B Fremdwährung und Inlandswährung bei 7 müssen das selbe Vorzeichen haben!"));
    // Only message 21 is relaxed.
    EXPECT_THROW(mgr.Msg(QStringLiteral("VELTARA"), 20, { QStringLiteral("B") }), EImpExpException);
}

TEST_F(ImportErrorMgrTest, ProcessWideManagerLivesUntilFreed)
{
    TImportErrorMgr& g = glbImportErrorMgr();
    EXPECT_EQ(&g, &glbImportErrorMgr());
    g.Configs.GetItemByName(QStringLiteral("VELTARA"))->GetItemByID(1)->Result = iemrIgnore;
    EXPECT_EQ(glbImportErrorMgr().Msg(QStringLiteral("VELTARA"), 1, { QStringLiteral("X"), QStringLiteral("4000") }), iemrIgnore);
    FreeImportErrorMgr();
    EXPECT_EQ(glbImportErrorMgr().Msg(QStringLiteral("VELTARA"), 1, { QStringLiteral("X"), QStringLiteral("4000") }), iemrRepair);
    FreeImportErrorMgr();
}

TEST(ImpExpMsgTest, SinkReceivesMessagesAndIsRestored)
{
    std::vector<QString> got;
    TIEMsgSink old = SetIEMsgSink([&](const TIEMsg& m) { got.push_back(m.Text()); });
    SendIEMsg(TIEMsgUserAbort(IEMsgLevelWarning, QStringLiteral("abgebrochen")));
    TIEMsgSink mine = SetIEMsgSink(std::move(old));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], QStringLiteral("abgebrochen"));
    EXPECT_TRUE(bool(mine));
    // The abort of a whole run is still an import exception.
    EXPECT_THROW(throw EImpExpAbortAll(QStringLiteral("x")), EImpExpException);
}

} // namespace
