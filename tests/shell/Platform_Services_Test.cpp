// The platform back end's own rules: the language table, the locale's
// region, the address normalisation and the kernel version number.
#include <gtest/gtest.h>

#include <string>

#include "platform/Platform_System.h"
#include "shell/Platform_Services.h"

TEST(PlatformServices, LanguageCodesComeFromTheTableById)
{
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"da_DK.UTF-8", "da"}, {"cs_CZ", "cs"}, {"en_GB.UTF-8@euro", "en"}, {"fil_PH", "fil"},
        {"de", "de"},
        // Upper and Lower Sorbian share an id: the first row's code wins.
        {"hsb_DE.UTF-8", "dsb"}, {"dsb_DE", "dsb"},
        {"C", "--"}, {"POSIX", "--"}, {"", "--"}, {"xx_YY", "--"},
    };
    for (const Case& c : cases) EXPECT_STREQ(PlatformLanguage_FromLocale(c.locale), c.code) << c.locale;
    EXPECT_STREQ(PlatformLanguage_FromLocale(nullptr), "--");
}

TEST(PlatformServices, RegionIsTheLocalesTerritory)
{
    struct Case {
        const char* locale;
        const char* region;
    } cases[] = {
        {"da_DK.UTF-8", "DK"}, {"sr_RS@latin", "RS"}, {"en_US", "US"}, {"C", ""}, {"de.UTF-8", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlatformRegion_FromLocale(c.locale), c.region) << c.locale;
}

TEST(PlatformServices, AddressesLoseDoubledSlashesExceptAfterAColon)
{
    struct Case {
        const char* url;
        const char* normalised;
    } cases[] = {
        {"C:\\dir\\\\file.html", "C:/dir/file.html"},
        {"http://a.b//c///d", "http://a.b/c/d"},
        {"//server/share", "/server/share"},
        // A local file's address keeps its three slashes (its path's root).
        {"file:///home//x", "file:///home/x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenURL_Normalise(c.url), c.normalised) << c.url;
}

TEST(PlatformServices, VersionNumberFromTheKernelRelease)
{
    struct Case {
        const char* release;
        double version;
    } cases[] = {
        {"6.8.0-45-generic", 6 * 65536.0 + 8}, {"5.15", 5 * 65536.0 + 15}, {"10", 10 * 65536.0},
        {"x.1", -1}, {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PlatformSys_VersionFromRelease(c.release), c.version) << c.release;
    EXPECT_EQ(PlatformSys_VersionFromRelease(nullptr), -1);
    EXPECT_GT(Platform_GetOSVersion(), 65536.0);  // this machine's kernel
}
