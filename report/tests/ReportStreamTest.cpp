// The object stream, the textual form, the form body and the print-form file.
#include "report/ReportFormFile.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"
#include "report/ReportStream.h"
#include "report/ReportText.h"
#include "report/forms/StandardForms.h"

#include "base/records/Filters.h"
#include "base/values/Values.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

namespace {

// A class with a property of every kind, registered only in this test program.
class TAllKinds : public TRComponent {
public:
    static const TRClassInfo* StaticClass()
    {
        // Built once on the first call, so every caller gets the same pointer. Three properties
        // carry a default (I = 7, B = true, Txt = "std"). The lambda at the end lets a new
        // TAllKinds be made from this class info, and "Font.Name" is one flat property whose name
        // contains a dot.
        static const TRClassInfo info(QStringLiteral("TTestAllKinds"), TRComponent::StaticClass(),
            std::vector<TPropDef>{{QStringLiteral("I"), TPropKind::Integer, 7}, {QStringLiteral("I64"), TPropKind::Int64, {}},
                {QStringLiteral("B"), TPropKind::Boolean, true}, {QStringLiteral("S"), TPropKind::Single, {}},
                {QStringLiteral("D"), TPropKind::Double, {}}, {QStringLiteral("E"), TPropKind::Extended, {}},
                {QStringLiteral("C"), TPropKind::Currency, {}}, {QStringLiteral("Dt"), TPropKind::Date, {}},
                {QStringLiteral("Txt"), TPropKind::String, QStringLiteral("std")}, {QStringLiteral("Id"), TPropKind::Ident, {}},
                {QStringLiteral("St"), TPropKind::Set, {}}, {QStringLiteral("Bin"), TPropKind::Binary, {}},
                {QStringLiteral("Ref"), TPropKind::Reference, {}}, {QStringLiteral("Lines"), TPropKind::Strings, {}},
                {QStringLiteral("Items"), TPropKind::Collection, {}}, {QStringLiteral("Font.Name"), TPropKind::String, {}}},
            [] { return std::unique_ptr<TRComponent>(new TAllKinds); });
        return &info;
    }
    TAllKinds() : TRComponent(StaticClass()) {}
};

QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

// Builds the object that the round-trip and cut tests share. Every property gets a value other
// than its default, because values equal to the default are left out of the stream and would go
// untested. The caller owns the result, and the child belongs to the root.
std::unique_ptr<TAllKinds> FullObject()
{
    auto o = std::make_unique<TAllKinds>();
    o->SetName(QStringLiteral("Root"));
    // 70000 does not fit into 16 bits, and the next value, 2 to the power of 40, does not fit into
    // 32, so both need the wider integer forms.
    o->SetProp(QStringLiteral("I"), 70000);
    o->SetProp(QStringLiteral("I64"), qlonglong(1) << 40);
    // False is the value to store here because the default of B is true.
    o->SetProp(QStringLiteral("B"), false);
    o->SetProp(QStringLiteral("S"), 2.5f);
    o->SetProp(QStringLiteral("D"), -0.125);
    o->SetProp(QStringLiteral("E"), 1234.5678);
    o->SetProp(QStringLiteral("C"), qlonglong(123456789));
    o->SetProp(QStringLiteral("Dt"), 46000.5);
    // 302 characters are more than a one-byte length can count, so the long text form with a
    // four-byte length is used. The damage test further down depends on this. The euro sign lies
    // outside Latin-1, so the text cannot be stored as plain Latin-1 either.
    o->SetProp(QStringLiteral("Txt"), QString(300, QLatin1Char('x')) + QStringLiteral("Ü€"));
    o->SetProp(QStringLiteral("Id"), QStringLiteral("taCenter"));
    o->SetProp(QStringLiteral("St"), QStringList{QStringLiteral("fsBold"), QStringLiteral("fsItalic")});
    o->SetProp(QStringLiteral("Bin"), Hex("00ff10"));
    // The reference holds a name, not a pointer, so it can be set before the child of that name is
    // added below.
    o->SetProp(QStringLiteral("Ref"), QStringLiteral("Child"));
    // The inner quotes make the textual form prove that it can write and read back a quote within
    // a quoted string.
    o->SetProp(QStringLiteral("Lines"), QStringList{QStringLiteral("a"), QStringLiteral("Zeile 'zwei'")});
    o->SetProp(QStringLiteral("Items"), QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("x")}, {QStringLiteral("N"), 3}}});
    o->SetProp(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    auto* child = o->Add<TAllKinds>(QStringLiteral("Child"));
    // Flags 2 and position 5 are stored with the child itself, not as properties, so the round
    // trip checks them separately.
    child->SetStreamFlags(2, 5);
    child->SetProp(QStringLiteral("I"), -3);
    return o;
}

} // namespace

TEST(ReportStream, ExtendedHasTheTenByteLayout)
{
    // Little-endian layout: eight mantissa bytes with the leading 1 bit stored explicitly (hence
    // the 80), then two bytes of exponent and sign. 1.0 has the biased exponent 3fff, stored as ff
    // 3f.
    EXPECT_EQ(EncodeExtended(1.0), Hex("0000000000000080ff3f"));
    // -2.0 has the exponent 4000 plus the sign bit 8000, which gives c000, stored as 00 c0.
    EXPECT_EQ(EncodeExtended(-2.0), Hex("000000000000008000c0"));
    EXPECT_EQ(EncodeExtended(0.0), Hex("00000000000000000000"));
    // The comparison can be exact: the 64-bit mantissa has room for all 53 bits of a double, so
    // encoding and decoding must not change the value.
    for (double v : {1.0, -2.0, 0.1, 1234.5678, 1e300, -1e-300, 3.0e-10})
        EXPECT_EQ(DecodeExtended(EncodeExtended(v).constData()), v) << v;
}

TEST(ReportStream, EveryValueTypeRoundTrips)
{
    const auto o = FullObject();
    const QByteArray bytes = WriteComponentStream(*o);
    ASSERT_TRUE(bytes.startsWith("TPF0"));
    const TStreamReadResult r = ReadComponentStream(bytes);
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    // Walking the class info instead of a fixed list means that a property added to TAllKinds is
    // compared here without further changes.
    for (const TPropDef& d : o->ClassInfo()->Props())
        EXPECT_EQ(r.root->Prop(d.name), o->Prop(d.name)) << d.name.toStdString();
    // This has to stop the test on failure, because the next lines index the first child.
    ASSERT_EQ(r.root->Children().size(), 1u);
    EXPECT_EQ(r.root->Children()[0]->StreamFlags(), 2);
    EXPECT_EQ(r.root->Children()[0]->ChildPos(), 5);
    // The resolved target must be the child of the tree just read, not the one in the original
    // object.
    EXPECT_EQ(r.root->RefTarget(QStringLiteral("Ref")), r.root->Children()[0].get());
    // Writing the result again and comparing bytes also catches differences that the property
    // comparison cannot see, such as order or the integer type chosen.
    EXPECT_EQ(WriteComponentStream(*r.root), bytes);
    // The textual form carries the same content.
    const QString text = WriteObjectText(*o);
    const auto t = ParseObjectText(text);
    for (const TPropDef& d : o->ClassInfo()->Props())
        EXPECT_EQ(t->Prop(d.name), o->Prop(d.name)) << d.name.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(WriteComponentStream(*t), bytes);
}

TEST(ReportStream, DefaultsAreNotStoredAndIntegersTakeTheSmallestType)
{
    TAllKinds o;
    o.SetName(QStringLiteral("A"));
    // signature, class, name, end of properties, end of children
    EXPECT_EQ(WriteComponentStream(o), QByteArray("TPF0") + "\x0dTTestAllKinds" + "\x01" "A" + QByteArray(2, '\0'));
    o.SetProp(QStringLiteral("I"), 100);
    // 100 fits into one signed byte: name length 1, "I", type byte 2, then 64.
    EXPECT_TRUE(WriteComponentStream(o).contains(QByteArray("\x01I\x02\x64", 4)));
    o.SetProp(QStringLiteral("I"), 1000);
    // 1000 is 03e8 in hex and needs two bytes: type byte 3, then e8 03 in little-endian order.
    EXPECT_TRUE(WriteComponentStream(o).contains(QByteArray("\x01I\x03\xe8\x03", 5)));
}

TEST(ReportStream, UnknownClassesAndPropertiesAreSkippedAndListed)
{
    // Root TTestAllKinds with an unknown property (a list value) before I = 5, and an unknown
    // child class with its own child, followed by a known child.
    QByteArray b("TPF0");
    b += "\x0dTTestAllKinds\x01R";
    // A list (type 1) with the text "xy" (type 6, length 2) and the integer 5 (type 2), closed by
    // a zero. The length 16 is given explicitly because the data ends in that zero byte, which
    // would otherwise be taken for the end of the C string. The reader must step over the whole
    // list to find I.
    b += QByteArray("\x07Unknown\x01\x06\x02xy\x02\x05\x00", 16);
    b += QByteArray("\x01I\x02\x05", 4);
    // Ends the root's properties; what follows are its children.
    b += '\0';
    // U has a property P whose type byte 9 carries no further data. The zero after it ends U's
    // properties, the two after V end V's properties and children, and the last one ends U's
    // children. If the reader lost count here, K would end up at the wrong level.
    b += "\x07TFremde\x01U" + QByteArray("\x01P\x09", 3) + '\0' + "\x07TFremde\x01V" + QByteArray(2, '\0') + '\0';
    b += "\x0dTTestAllKinds\x01K" + QByteArray(2, '\0');
    b += '\0';
    const TStreamReadResult r = ReadComponentStream(b);
    EXPECT_EQ(r.root->Int(QStringLiteral("I")), 5);
    ASSERT_EQ(r.root->Children().size(), 1u);
    EXPECT_EQ(r.root->Children()[0]->Name(), QStringLiteral("K"));
    // One entry for the property and one for the skipped class. V lies inside U and is dropped
    // with it, so it gets no entry of its own.
    ASSERT_EQ(r.errors.size(), 2) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.errors[0].contains(QStringLiteral("Unknown")));
    EXPECT_TRUE(r.errors[1].contains(QStringLiteral("TFremde")));
}

TEST(ReportStream, DamagedStreamsRaiseAtEveryCut)
{
    const QByteArray bytes = WriteComponentStream(*FullObject());
    // The loop stops one short of the full size, so each proper prefix is tried, including the
    // empty one. A cut that falls neatly between two children must fail too, as the closing zeros
    // are then absent.
    for (int cut = 0; cut < bytes.size(); ++cut)
        EXPECT_THROW(ReadComponentStream(bytes.left(cut)), EReportStreamError) << cut;
    QByteArray huge = bytes;
    // The long text's length (after "Txt" and its type byte) set beyond the end.
    const int at = int(huge.indexOf("\x03Txt")) + 5;
    // The largest 32-bit value also catches a check that adds the length to the position in 32
    // bits, where the sum would overflow.
    qToLittleEndian<int32_t>(0x7fffffff, huge.data() + at);
    EXPECT_THROW(ReadComponentStream(huge), EReportStreamError);
}

TEST(ReportFormFile, StandardFormsReimportToIdenticalBytes)
{
    ASSERT_GE(StandardForms().size(), 3u);
    for (const TStandardForm& f : StandardForms()) {
        SCOPED_TRACE(f.fileName.toStdString());
        // A form file has two layers: ReadFormFile splits it into header fields, filter sections
        // and raw body, and ReadFormBody turns the body into a manager.
        const TFormFile ff = ReadFormFile(f.file);
        QStringList errors;
        const auto mgr = ReadFormBody(ff.body, &errors);
        EXPECT_TRUE(errors.isEmpty());
        ASSERT_NE(mgr->Report(), nullptr);
        // Copying the form that was read keeps all header fields and sections, and only the body
        // is written anew. A difference below therefore comes from one of the two writers or
        // readers.
        TFormFile again = ff;
        again.body = WriteFormBody(*mgr);
        EXPECT_EQ(WriteFormFile(again), f.file);
        // Through a file on disk as the export and import do.
        qktest::TempFolder dir;
        const QString fn = dir.path() + QStringLiteral("/") + f.fileName;
        QString error;
        ASSERT_TRUE(SaveFormFile(fn, again, error)) << error.toStdString();
        TFormFile loaded;
        ASSERT_TRUE(LoadFormFile(fn, loaded, error)) << error.toStdString();
        EXPECT_EQ(WriteFormFile(loaded), f.file);
    }
    EXPECT_NE(FindStandardForm(9), nullptr);
    EXPECT_NE(FindStandardForm(17), nullptr);
    EXPECT_NE(FindStandardForm(43), nullptr);
}

TEST(ReportFormFile, StandardFormsMatchTheirTexts)
{
    // The compiled bytes are the texts in the source tree: a stale build would differ.
    const QDir dir(QStringLiteral(QK_REPORT_FORMS_DIR));
    // Compares the component streams, not whole files, because the texts hold the manager only and
    // no header fields.
    for (const TStandardForm& f : StandardForms()) {
        // completeBaseName drops only the last suffix, so the text file must carry the form's file
        // name with .txt in place of that suffix.
        QFile t(dir.filePath(QFileInfo(f.fileName).completeBaseName() + QStringLiteral(".txt")));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << f.fileName.toStdString();
        QString text = QString::fromUtf8(t.readAll());
        // The first line of the text file is not part of the object text. Without any line break
        // indexOf gives -1, and the whole text is kept.
        text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
        const auto root = ParseObjectText(text);
        const auto mgr = ReadFormBody(ReadFormFile(f.file).body);
        EXPECT_EQ(WriteComponentStream(*root), WriteComponentStream(*mgr));
    }
}

// One row per file version: the two fields that decide the version, the 16-character word expected
// at the start, and the offset at which the section count follows.
struct TVersionCase {
    int32_t vorlage;
    const char* xml;
    const char* word;
    int headerBytes; // up to and including item 10
};

class ReportFormFileVersion : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(ReportFormFileVersion, LowestVersionThatHoldsTheForm)
{
    const TVersionCase c = GetParam();
    TFormFile f;
    // 513 is 0201 in hex, so the expected bytes 01 02 00 00 show both the width and the byte
    // order.
    f.code = 513;
    f.variante = QStringLiteral("Übersicht");
    f.listenId = 9;
    f.vorlage = c.vorlage;
    f.xmlDatenart = QString::fromLatin1(c.xml);
    f.body = WriteFormBody(*TPipelineMgr::CreateDefault());
    const QByteArray b = WriteFormFile(f);
    EXPECT_TRUE(b.startsWith(c.word));
    // Code, Variante (9 bytes in Windows-1252), empty language (four zero bytes), list id,
    // three empty texts.
    EXPECT_EQ(b.mid(16, 4), Hex("01020000"));
    // Offset 20 is the 16-byte word plus the 4-byte code. The Ü takes the single byte dc, which
    // makes 9 bytes for 9 characters. The literal is split because the following "be" would be
    // read as part of the hex escape.
    EXPECT_EQ(b.mid(20, 4 + 9), Hex("09000000") + QByteArray("\xdc" "bersicht"));
    EXPECT_EQ(b.mid(33, 4), QByteArray(4, '\0'));
    // N = 0 sections for a manager with only the print system... followed by the body.
    EXPECT_EQ(b.mid(c.headerBytes, 4), QByteArray(4, '\0'));
    // No length stands between the section count and the body: everything up to the end of the
    // file is the body.
    EXPECT_EQ(b.mid(c.headerBytes + 4), f.body);
    const TFormFile r = ReadFormFile(b);
    EXPECT_EQ(r.vorlage, c.vorlage);
    EXPECT_EQ(r.xmlDatenart, f.xmlDatenart);
    EXPECT_EQ(r.variante, f.variante);
    EXPECT_TRUE(r.filterSections.empty());
}

// The common part is 16 + 4 + 13 + 4 + 4 + 12 = 53 bytes. Version 2 adds 4 bytes for vorlage,
// giving 57. Version 3 adds the length and the 8 letters of "Rechnung", giving 69; it also keeps
// the vorlage field, even though that is 0 here.
INSTANTIATE_TEST_SUITE_P(Versions, ReportFormFileVersion,
    ::testing::Values(TVersionCase{0, "", "ZFM version 0001", 16 + 4 + 13 + 4 + 4 + 12},
        TVersionCase{7, "", "ZFM version 0002", 16 + 4 + 13 + 4 + 4 + 12 + 4},
        TVersionCase{0, "Rechnung", "ZFM version 0003", 16 + 4 + 13 + 4 + 4 + 12 + 4 + 12}));

TEST(ReportFormFile, DamagedFilesAreErrorsNeverEmptyForms)
{
    TFormFile f;
    f.listenId = 9;
    f.filterSections = {QByteArray("profil")};
    auto mgr = TPipelineMgr::CreateDefault();
    mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"));
    f.body = WriteFormBody(*mgr);
    const QByteArray good = WriteFormFile(f);
    ASSERT_NO_THROW(ReadFormFile(good));
    // The body comes last, so its start is the total size less its own size.
    const int bodyAt = int(good.size() - f.body.size());
    // Cuts inside the body must be refused as well, which means that ReadFormFile itself checks
    // the body and does not leave this to ReadFormBody.
    for (int cut = 0; cut < good.size(); ++cut)
        if (cut != bodyAt) { // a file that ends after its sections has an empty body, which the format allows
            EXPECT_THROW(ReadFormFile(good.left(cut)), EFormFileError) << cut;
        }
    // A section size or body length beyond the file.
    QByteArray badSection = good;
    // The sum is 48: word, code, empty variante, empty language, list id, three empty texts and
    // the section count. The size of the first section stands there, and 1 << 30 is positive but
    // far beyond the end of the file.
    qToLittleEndian<int32_t>(1 << 30, badSection.data() + 16 + 4 + 4 + 4 + 4 + 12 + 4);
    EXPECT_THROW(ReadFormFile(badSection), EFormFileError);
    QByteArray badBody = f.body;
    // The body starts with a 20-character word, followed by the length of the stream. A negative
    // length must be refused as well as one that is too large.
    qToLittleEndian<int32_t>(-5, badBody.data() + 20);
    EXPECT_THROW(ReadFormBody(badBody), EFormFileError);
    // No header, not a body.
    EXPECT_THROW(ReadFormFile(QByteArray("irgendwas")), EFormFileError);
    EXPECT_THROW(ReadFormBody(QByteArray("Formularversion 0003....")), EFormFileError);
    // "Formularversion 0001" reads like 0002; an empty body is an empty manager.
    QByteArray v1 = f.body;
    // Both words have 20 characters, so swapping them leaves the rest of the body in place.
    v1.replace(0, 20, kBodyWord1);
    // The two pipelines are the print system, which the default manager brings along, and Daten.
    // An empty body gives the print system alone.
    EXPECT_EQ(ReadFormBody(v1)->GetPipelineCount(), 2);
    EXPECT_EQ(ReadFormBody(QByteArray())->GetPipelineCount(), 1);
    // Bytes after the stream are ignored.
    EXPECT_EQ(ReadFormBody(f.body + "rest")->GetPipelineCount(), 2);
    // A damaged file names itself in the error.
    qktest::TempFolder dir;
    const QString fn = dir.path() + QStringLiteral("/kaputt.zfm");
    QFile out(fn);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(good.left(good.size() - 3));
    // Closing writes out buffered data, so LoadFormFile sees the complete content.
    out.close();
    TFormFile r;
    QString error;
    // LoadFormFile reports damage by returning false with a text, where ReadFormFile throws.
    EXPECT_FALSE(LoadFormFile(fn, r, error));
    EXPECT_TRUE(error.contains(QStringLiteral("kaputt.zfm"))) << error.toStdString();
}

// The value filter of a pipeline goes into the body with the pipeline and comes back with its
// ranges; a pipeline without filter stores nothing of it; a damaged one is an error.
TEST(ReportFormFile, ValueFiltersOfPipelinesTravelWithTheBody)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* p = mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"));
    const QByteArray ohne = WriteFormBody(*mgr);
    // Asking for the filter object and storing it without ranges must leave no trace in the body,
    // so that forms without a filter keep their bytes.
    p->ValueFilterObj();
    p->StoreValueFilter();
    EXPECT_EQ(WriteFormBody(*mgr), ohne) << "an empty filter is not stored";
    EXPECT_EQ(p->ActiveFilter(), nullptr);

    // release() gives up the ownership held by the two unique_ptrs, so the bounds are handed over
    // as raw pointers.
    p->ValueFilterObj()->AddRange(QStringLiteral("Ort"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("Graz")).release(),
                                  TValueString::StaticClass()->CreateFromStr(QStringLiteral("Linz")).release(), false);
    p->StoreValueFilter();
    const QByteArray mit = WriteFormBody(*mgr);
    EXPECT_NE(mit, ohne);
    std::unique_ptr<TPipelineMgr> wieder = ReadFormBody(mit);
    // Index 0 is the print system, so the added pipeline is at 1.
    TDataPipeline* q = wieder->GetPipeline(1);
    ASSERT_NE(q, nullptr);
    TValue* von = nullptr;
    TValue* bis = nullptr;
    ASSERT_TRUE(q->ValueFilterObj()->RangeAvailable(QStringLiteral("Ort"), von, bis));
    EXPECT_EQ(von->GetAsString().trimmed(), QStringLiteral("Graz"));
    EXPECT_EQ(bis->GetAsString().trimmed(), QStringLiteral("Linz"));
    // ActiveFilter is null while no range exists, as checked above, and gives the filter object
    // once there is one.
    EXPECT_EQ(q->ActiveFilter(), q->ValueFilterObj());
    EXPECT_EQ(WriteFormBody(*wieder), mit) << "read and written again, the same bytes";

    // A user's change is dropped by the reset; the form's filter stays.
    q->ValueFilterObj()->Clear();
    // Clear was not followed by StoreValueFilter, so the stored filter still holds the range and
    // the reset brings it back.
    q->ResetValueFilter();
    EXPECT_TRUE(q->ValueFilterObj()->RangeAvailable(QStringLiteral("Ort"), von, bis));

    // A fresh manager is needed because the filter data is decoded when ValueFilterObj is called.
    // Here the data is halved before the first such call, and that call has to throw.
    std::unique_ptr<TPipelineMgr> kaputt = ReadFormBody(mit);
    QByteArray daten = kaputt->GetPipeline(1)->Prop(QStringLiteral("ValueFilterData")).toByteArray();
    kaputt->GetPipeline(1)->SetProp(QStringLiteral("ValueFilterData"), daten.left(daten.size() / 2));
    EXPECT_THROW(kaputt->GetPipeline(1)->ValueFilterObj(), Exception);
}

// A body read into a list's own manager: the manager's pipeline of the same name and class stays
// (with its data) and takes the stored properties, one of another class gives way to the form's,
// the form's report replaces the manager's, pipelines the form does not name stay after its own,
// and the form's references reach them.
TEST(ReportFormFile, ABodyReadIntoAListsManagerKeepsItsPipelines)
{
    const auto form = ParseObjectText(QStringLiteral(
        "object Formular: TPipelineMgr\n"
        "  HeaderPipeline = Kopf\n"
        "  object PrintSystem: TPrintSystemPipeline\n  end\n"
        "  object Kunden: TObjectListPipeline\n    UserName = 'Kundschaft'\n  end\n"
        "  object Summen: TObjectListPipeline\n    UserName = 'Summen'\n  end\n"
        "  object Liste: TMkReport\n    DataPipeline = Kunden\n"
        "    object Titel: TRTitleBand\n"
        "      object Hinweis: TCppDBText\n        DataPipeline = Zusatz\n        DataField = 'Text'\n      end\n"
        "      object Fehlt: TCppDBText\n        DataPipeline = Nirgends\n        DataField = 'Text'\n      end\n"
        "    end\n  end\n"
        "end\n"));
    const QByteArray body = WriteFormBody(*dynamic_cast<TPipelineMgr*>(form.get()));

    auto m = TPipelineMgr::CreateDefault(QStringLiteral("Liste9"));
    // Spelled in capitals on purpose: names match regardless of case, and the manager's own
    // spelling is the one that stays, as the name list below shows.
    auto* kunden = m->Add<TObjectListPipeline>(QStringLiteral("KUNDEN"));
    kunden->SetList({QStringLiteral("Name")}, {{QStringLiteral("Kunde A")}, {QStringLiteral("Kunde B")}});
    // Same name as in the form but another class, so this object is replaced. The pointer is kept
    // only to compare addresses after the read.
    auto* summen = m->Add<TObjectPipeline>(QStringLiteral("Summen"));
    auto* zusatz = m->Add<TObjectListPipeline>(QStringLiteral("Zusatz"));
    zusatz->SetList({QStringLiteral("Text")}, {{QStringLiteral("aus der Liste")}});
    auto* kopf = m->Add<TObjectListPipeline>(QStringLiteral("Kopf"));
    TMkReport* leer = m->Report();

    const QStringList fehler = ReadFormBodyInto(body, *m);
    // A reference without a target is reported and does not stop the read. The entry names the
    // component, the property and the name that was sought.
    EXPECT_EQ(fehler, QStringList {QStringLiteral("Verweis nicht gefunden: Fehlt.DataPipeline = Nirgends")});
    EXPECT_EQ(m->Name(), QStringLiteral("Formular"));
    QStringList namen;
    for (const auto& c : m->Children())
        namen << c->Name();
    // The form's order comes first, then the manager's remaining pipelines in their own order.
    // Kopf counts as remaining because the form refers to it but does not define it.
    EXPECT_EQ(namen, (QStringList {QStringLiteral("PrintSystem"), QStringLiteral("KUNDEN"), QStringLiteral("Summen"),
                                   QStringLiteral("Liste"), QStringLiteral("Zusatz"), QStringLiteral("Kopf")}));
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Kunden")), kunden) << "the list's own object";
    // The two records prove that the object with its data was kept, and the next line that it
    // still took the form's UserName.
    EXPECT_EQ(kunden->RecordCount(), 2);
    EXPECT_EQ(kunden->UserName(), QStringLiteral("Kundschaft"));
    EXPECT_NE(m->PipelineByName(QStringLiteral("Summen")), summen);
    EXPECT_NE(dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Summen"))), nullptr) << "the form's class";
    ASSERT_NE(m->Report(), nullptr);
    EXPECT_NE(m->Report(), leer);
    EXPECT_EQ(m->Report()->Name(), QStringLiteral("Liste"));
    EXPECT_EQ(m->Report()->DataPipeline(), kunden);
    EXPECT_EQ(m->FindComponent(QStringLiteral("Hinweis"))->RefTarget(QStringLiteral("DataPipeline")), zusatz);
    EXPECT_EQ(m->RefTarget(QStringLiteral("HeaderPipeline")), kopf);

    // A damaged body leaves the manager as it was.
    QByteArray kaputt = body;
    kaputt.chop(kaputt.size() / 3);
    auto n = TPipelineMgr::CreateDefault(QStringLiteral("Liste9"));
    EXPECT_THROW(ReadFormBodyInto(kaputt, *n), EFormFileError);
    EXPECT_EQ(n->Name(), QStringLiteral("Liste9"));
    // Name and child count unchanged (print system and report) show that the body is checked
    // before anything is moved into the manager.
    EXPECT_EQ(n->Children().size(), 2u);
}

// A pipeline may bear its manager's name: references reach the pipeline, not the manager. A form
// stored under a pipeline's former name gets the new one with its references: the manager's own
// pipeline of that name and class takes what the form stored and the former one's place; without
// one, the form's pipeline is renamed.
TEST(ReportFormFile, APipelineUnderItsFormerNameIsRenamedWithItsReferences)
{
    const auto form = ParseObjectText(QStringLiteral(
        "object Liste: TPipelineMgr\n"
        "  object PrintSystem: TPrintSystemPipeline\n  end\n"
        "  object row: TObjectListPipeline\n    UserName = 'row'\n    Filter = 'Wert > 1'\n  end\n"
        "  object Rest: TObjectListPipeline\n    MasterPipeline = row\n  end\n"
        "  object Bericht: TMkReport\n    DataPipeline = row\n"
        "    object Titel: TRTitleBand\n"
        "      object Feld: TCppDBText\n        DataPipeline = row\n        DataField = 'Text'\n      end\n"
        "    end\n  end\n"
        "end\n"));
    const QByteArray body = WriteFormBody(*dynamic_cast<TPipelineMgr*>(form.get()));
    // With an own pipeline "Liste", the form's one is merged into it; without one, the form's
    // pipeline gets the name. The references must end up at the right object in both cases.
    for (const bool mitEigener : {true, false}) {
        SCOPED_TRACE(mitEigener);
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Liste"));
        TObjectListPipeline* eigene = nullptr;
        if (mitEigener) {
            eigene = m->Add<TObjectListPipeline>(QStringLiteral("Liste"));
            eigene->SetProp(QStringLiteral("UserName"), QStringLiteral("Zeilen"));
            eigene->SetList({QStringLiteral("Text")}, {{QStringLiteral("aus der Liste")}});
        }
        EXPECT_EQ(ReadFormBodyInto(body, *m), QStringList());
        // The former name is given in capitals because the search for it ignores case too.
        ASSERT_TRUE(RenamePipeline(*m, QStringLiteral("ROW"), QStringLiteral("Liste")));
        EXPECT_EQ(m->PipelineByName(QStringLiteral("row")), nullptr);
        TDataPipeline* p = m->PipelineByName(QStringLiteral("Liste"));
        ASSERT_NE(p, nullptr);
        if (eigene)
            EXPECT_EQ(p, eigene);
        EXPECT_EQ(m->GetPipeline(1), p) << "in the former one's place";
        EXPECT_EQ(p->GetFilter(), QStringLiteral("Wert > 1"));
        // The own pipeline takes over the stored filter but keeps its own UserName. In the other
        // case the form's pipeline keeps the stored one, "row", since only its name changes.
        EXPECT_EQ(p->UserName(), mitEigener ? QStringLiteral("Zeilen") : QStringLiteral("row"));
        EXPECT_EQ(m->Report()->DataPipeline(), p);
        EXPECT_EQ(m->FindComponent(QStringLiteral("Feld"))->RefTarget(QStringLiteral("DataPipeline")), p);
        EXPECT_EQ(m->PipelineByName(QStringLiteral("Rest"))->RefTarget(QStringLiteral("MasterPipeline")), p);
        // Resolving all references again finds none open, so the names stored with them were
        // changed along with the pointers.
        EXPECT_EQ(FixupPMgr(*m), QStringList());
        EXPECT_FALSE(RenamePipeline(*m, QStringLiteral("row"), QStringLiteral("Liste"))) << "nothing left to rename";
    }
}

TEST(ReportFormFile, HeaderWithoutWordLeavesTheStreamWhereItWas)
{
    QByteArray bytes = WriteFormBody(*TPipelineMgr::CreateDefault());
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TFormFile f;
    // A bare body without the file word is no error here: the result is false and the position
    // goes back to 0, so the caller can read the same stream as a body. An empty stream, in
    // contrast, throws.
    EXPECT_FALSE(ReadFormFileHeader(buf, f));
    EXPECT_EQ(buf.pos(), 0);
    QByteArray empty;
    QBuffer eb(&empty);
    eb.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReadFormFileHeader(eb, f), EFormFileError);
}

TEST(ReportText, ErrorsNameTheLine)
{
    // A plain try block instead of EXPECT_THROW, because the message has to be examined.
    try {
        // The textual form is stricter than the binary stream: an unknown property or class raises
        // at once, whereas ReadComponentStream skips it and lists it.
        ParseObjectText(QStringLiteral("object M: TPipelineMgr\n  Gibtsnicht = 1\nend\n"));
        FAIL();
    } catch (const EReportStreamError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Zeile 2"))) << e.Message().toStdString();
    }
    EXPECT_THROW(ParseObjectText(QStringLiteral("object M: TGibtsNicht\nend\n")), EReportStreamError);
    EXPECT_THROW(ParseObjectText(QStringLiteral("object M: TPipelineMgr\n")), EReportStreamError);
}

TEST(ReportGrid, TextFormReadsAsDefined)
{
    TCppBGGrid g;
    g.ParseGridData(QString());
    EXPECT_EQ(g.ColumnWidth(1), 0);
    EXPECT_EQ(g.Vert(1, 1).style, TCppBGGrid::ltInvisible);
    // The data is addressed by position: 1 + 41 + 52 = 94 characters come before the first column
    // width.
    QString data = QStringLiteral("x") + QString(41, QLatin1Char('O')) + QString(52, QLatin1Char('O'));
    // Twelve widths of six characters each: 12,50 and 3.50, then 60 zeros for the other ten. The
    // row heights follow at position 94 + 72 = 166.
    data += QStringLiteral("012,50") + QStringLiteral("003.50") + QString(60, QLatin1Char('0'));
    // Two heights, the second not a number, which reads as 0 like the width with the decimal point
    // and raises no error.
    data += QStringLiteral("005,00") + QStringLiteral("abcdef");
    g.ParseGridData(data);
    EXPECT_EQ(g.Vert(1, 1).style, TCppBGGrid::ltSinge);
    EXPECT_TRUE(g.Vert(1, 1).useVisibleExpr2);
    EXPECT_DOUBLE_EQ(g.ColumnWidth(1), 12.5);
    EXPECT_DOUBLE_EQ(g.ColumnWidth(2), 0); // a decimal point reads 0
    EXPECT_DOUBLE_EQ(g.RowHeight(1), 5);
    EXPECT_DOUBLE_EQ(g.RowHeight(2), 0);
    // 94 + 72 + 12 = 178, the length of the text that was read.
    EXPECT_EQ(g.GridData().size(), 178);
    // Inserting moves the old column 1 with its 12.5 to column 2, and deleting moves it back.
    // Column 12 has the width 0 afterwards.
    g.InsertColumn(1);
    EXPECT_DOUBLE_EQ(g.ColumnWidth(2), 12.5);
    g.DeleteColumn(1);
    EXPECT_DOUBLE_EQ(g.ColumnWidth(1), 12.5);
    EXPECT_DOUBLE_EQ(g.ColumnWidth(12), 0);
}

TEST(ReportFormFile, CorruptedBytesNeverCrashTheReader)
{
    // Every byte of a standard form changed in turn: the reader answers with a form or an error.
    const QByteArray good = FindStandardForm(9)->file;
    int errors = 0, loaded = 0;
    for (int i = 0; i < good.size(); ++i)
        for (uint8_t v : {uint8_t(0x00), uint8_t(0xff)}) {
            QByteArray bad = good;
            // A byte that already has the value would leave the file undamaged and count as loaded
            // without testing anything.
            if (uint8_t(bad[i]) == v)
                continue;
            bad[i] = char(v);
            try {
                const TFormFile f = ReadFormFile(bad);
                ReadFormBody(f.body);
                ++loaded;
            } catch (const EFormFileError&) {
                // Only EFormFileError counts as a proper answer. An exception of another type
                // leaves the loop and fails the test.
                ++errors;
            }
        }
    // Both outcomes must occur: some changes break the structure, others only alter a stored value
    // and still give a readable form.
    EXPECT_GT(errors, 0);
    EXPECT_GT(loaded, 0);
}
