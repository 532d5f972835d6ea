/*
 * Checks the postal address part of a contact: its ADR text in both card formats, its import from
 * a vCard, its undo steps and its stored form. The five values run in different orders in these
 * places, so most tests use a distinct letter for each one to make a swap visible.
 */
#include "content/ContactAddress.h"
#include "platform/JsonRecord.h"
#include "support/TestSupport.h"
#include "ContactPartTestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

void fill(ContactAddress& part, const ContactAddress::Values& v)
{
    part.setStreet(v.street);
    part.setCity(v.city);
    part.setZip(v.zip);
    part.setRegion(v.region);
    part.setCountry(v.country);
}

TEST(ContactAddress, CardFragments)
{
    const struct
    {
        // Here the zip stands before the region, but both card texts write the region first: S, C,
        // Z, R, K comes out as S, C, R, Z, K. If all five clean to nothing there is no ADR at all;
        // a single remaining value is enough for the whole entry, with the empty places kept so
        // that positions still count.
        ContactAddress::Values values; // street, city, zip, region, country
        QString mecard;
        QString vcard;
    } cases[] = {
        {{}, u""_s, u""_s},
        {{u" "_s, u"\t"_s, u"\n"_s, u"\u00A0"_s, u""_s}, u""_s, u""_s},
        {{u"S"_s, u"C"_s, u"Z"_s, u"R"_s, u"K"_s}, u"ADR:,,S,C,R,Z,K;"_s, u"ADR:;;S;C;R;Z;K\r\n"_s},
        {{u""_s, u"C"_s, u""_s, u""_s, u""_s}, u"ADR:,,,C,,,;"_s, u"ADR:;;;C;;;\r\n"_s},
        {{u""_s, u""_s, u""_s, u""_s, u"K"_s}, u"ADR:,,,,,,K;"_s, u"ADR:;;;;;;K\r\n"_s},
        // The street keeps its lines in vCard only; the other values are one line.
        {{u"Line 1\nLine 2"_s, u"Ci\nty"_s, u""_s, u""_s, u""_s},
         u"ADR:,,Line 1Line 2,City,,,;"_s,
         u"ADR:;;Line 1\\nLine 2;City;;;\r\n"_s},
        {{u"Main St, 5"_s, u"A;B"_s, u"1:2"_s, u""_s, u""_s},
         u"ADR:,,Main St, 5,A\\;B,,1\\:2,;"_s,
         u"ADR:;;Main St\\, 5;A\\;B;;1:2;\r\n"_s},
    };
    for (const auto& c : cases) {
        ContactAddress part;
        fill(part, c.values);
        EXPECT_EQ(part.mecardAddress(), c.mecard) << c.mecard.toStdString();
        EXPECT_EQ(part.vCardAddress(), c.vcard) << c.vcard.toStdString();
    }
}

TEST(ContactAddress, FromImportedAddressesTakesTheFirst)
{
    // The imported struct has the region before the zip and a country code at the end. The import
    // maps by meaning, so R and Z change places in the result, and the code "de" is dropped.
    VCardPostalAddress first {u"S\nS2"_s, u"C"_s, u"R"_s, u"Z"_s, u"K"_s, u"de"_s};
    VCardPostalAddress second {u"x"_s, u"y"_s, {}, {}, {}, {}};
    const ContactAddress part(std::vector<VCardPostalAddress> {first, second});
    EXPECT_EQ(part.values(), (ContactAddress::Values {u"S\nS2"_s, u"C"_s, u"Z"_s, u"R"_s, u"K"_s}));
    EXPECT_EQ(ContactAddress(std::vector<VCardPostalAddress> {}).values(), ContactAddress::Values {});
}

TEST(ContactAddress, SettersUndoAndTellTheParent)
{
    test::AttachedPart<ContactAddress> attached;
    auto& [doc, owner, part] = attached;
    QSignalSpy spy(&part, &ContactAddress::zipChanged);

    part.setZip(u"1"_s);
    test::endEventLoopTurn();
    part.setZip(u"2"_s);
    test::endEventLoopTurn();
    doc.undo()->undo();
    EXPECT_EQ(part.zip(), u"1"_s);
    doc.undo()->undo();
    EXPECT_EQ(part.zip(), QString());
    doc.undo()->redo();
    EXPECT_EQ(part.zip(), u"1"_s);
    // Two setter calls, two undos and one redo each tell the parent once, and each emits the
    // signal once.
    EXPECT_EQ(owner.changes, 5);
    EXPECT_EQ(spy.count(), 5);
}

TEST(ContactAddress, StoredFormRoundTripsAndReadsLeniently)
{
    ContactAddress part;
    fill(part, {u"S"_s, u"C"_s, u"Z"_s, u"R"_s, u"K"_s});
    test::expectStoredFormRoundTrips(part,
                                     QByteArray("{\n  \"street\": \"S\",\n  \"city\": \"C\",\n  \"zip\": \"Z\",\n"
                                                "  \"region\": \"R\",\n  \"country\": \"K\"\n}\n"));
    // A missing key and a null both read as empty text; a value of another type, such as the array
    // below, fails the read.
    test::expectDecodesTo<ContactAddress>("{\"city\": \"C\", \"zip\": null}", {{}, u"C"_s, {}, {}, {}});
    test::expectReadFailsAt<ContactAddress>("{\"country\": [\"K\"]}", "country");
}

} // namespace
} // namespace wux
