// The vendor-library binder: a library found by its bare name, entry points bound by name, and the first missing
// one named in what a driver tells the user.
#include "common/AcqVendorLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(AcqVendorLibraryTest, BindsByNameAndNamesTheFirstMissingEntryPoint)
{
    AcqVendorLibrary library;
    EXPECT_FALSE(library.Load("no-such-vendor-library.so"));
    EXPECT_FALSE(library.Error().empty());
    EXPECT_EQ(library.WhatIsMissing("no-such-vendor-library.so"), "no-such-vendor-library.so");

    ASSERT_TRUE(library.Load("libc.so.6")) << library.Error();
    size_t (*length)(const char*) = nullptr;
    int (*missing)() = nullptr;
    int (*alsoMissing)() = nullptr;
    library.Bind(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(library.AllBound());
    library.Bind(missing, "VENDOR_NoSuchEntry");
    library.Bind(alsoMissing, "VENDOR_AnotherMissingEntry");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(library.AllBound());
    EXPECT_EQ(library.WhatIsMissing("libc.so.6"), "libc.so.6 (VENDOR_NoSuchEntry)");

    ASSERT_TRUE(library.Load("libc.so.6"));
    EXPECT_TRUE(library.AllBound()) << "a new load starts a new binding";
    library.Free();
    EXPECT_FALSE(library.IsLoaded());
}
