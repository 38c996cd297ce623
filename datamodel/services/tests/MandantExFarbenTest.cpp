// The background picture of the user's windows: taken from the user's settings once the client's
// user information exists, relative paths against the installation's base folder.

#include "datamodel/services/DMandantEx.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {

// Checks how the background picture follows the user's settings. The hook BenutzerNeuLaden
// supplies path and active flag, and refresh turns them into an absolute path and a loaded image.
// SetUp points the global base folder at a temporary one holding a good and a broken picture;
// TearDown restores it and clears the hook.
class MandantFarben : public ::testing::Test {
protected:
    void SetUp() override
    {
        vorher = ProgBasisOrdnerINST;
        ProgBasisOrdnerINST = basis.path() + u'/';
        QImage bild(3, 2, QImage::Format_RGB32);
        bild.fill(Qt::red);
        ASSERT_TRUE(bild.save(basis.file(QStringLiteral("rot.png"))));
        qktest::writeAll(basis.file(QStringLiteral("kaputt.png")), "kein Bild");
    }
    void TearDown() override
    {
        TMandantFarben::BenutzerNeuLaden = nullptr;
        ProgBasisOrdnerINST = vorher;
        FreeMandantFarben();
    }
    // Takes effect at the next refresh, which asks the hook; the values are captured by copy.
    void benutzer(const QString& pfad, bool aktiv)
    {
        TMandantFarben::BenutzerNeuLaden = [pfad, aktiv] {
            return std::optional<TMandantFarben::THintergrund>({pfad, aktiv});
        };
    }

    qktest::TempFolder basis;
    QString vorher;
};

TEST_F(MandantFarben, WithoutUserInformationNothingChanges)
{
    TMandantFarben* f = CreateMandantFarben();
    f->refresh();
    // With no hook set, refresh must cope and leave path and picture empty.
    EXPECT_TRUE(f->Pfad().isEmpty());
    EXPECT_TRUE(f->Bild().isNull());
}

TEST_F(MandantFarben, TheActivePictureIsLoadedFromThePathMadeAbsolute)
{
    TMandantFarben* f = CreateMandantFarben();
    benutzer(QStringLiteral("rot.png"), false);
    f->refresh();
    EXPECT_TRUE(f->Bild().isNull()) << "not active";
    benutzer(QStringLiteral("rot.png"), true);
    f->refresh();
    EXPECT_EQ(f->Pfad(), basis.file(QStringLiteral("rot.png")));
    ASSERT_FALSE(f->Bild().isNull());
    // Width and height differ, so swapped dimensions would show.
    EXPECT_EQ(f->Bild().size(), QSize(3, 2));

    const QStringList ohneBild {QStringLiteral("kaputt.png"), QStringLiteral("fehlt.png")};
    for (const QString& name : ohneBild) {
        // An unreadable or missing file keeps its path but must drop the picture loaded before.
        benutzer(basis.file(name), true);
        f->refresh();
        EXPECT_EQ(f->Pfad(), basis.file(name));
        EXPECT_TRUE(f->Bild().isNull()) << name.toStdString();
    }
}

} // namespace
