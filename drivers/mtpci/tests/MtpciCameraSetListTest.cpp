// The camera-set list names one path: its first line, whatever line end a system wrote it with.
#include "mtpci/MtpciCameraSetList.h"

#include <gtest/gtest.h>

#include <string>

TEST(MtpciCameraSetListTest, ThePathIsTheFirstLineWithoutAnyOfItsLineEnd)
{
    struct Case
    {
        std::string bytes, path;
    };
    const Case cases[] = {
        {"/cam/a.ini", "/cam/a.ini"},
        {"/cam/a.ini\n", "/cam/a.ini"},
        {"/cam/a.ini\r\n", "/cam/a.ini"},
        {"/cam/a.ini\r\r\n", "/cam/a.ini"},
        {"/cam/a.ini\r\r\r", "/cam/a.ini"},
        {"/cam/a\rb.ini\r\nnext\r\n", "/cam/a\rb.ini"},
        {"\r\r\n/cam/a.ini", ""},
        {std::string("/cam/a\0.ini\n", 12), ""},
        {std::string(kMtpciMaxCameraSetPath + 1, 'x'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MtpciCameraSetPathOf(c.bytes), c.path) << "bytes: " << c.bytes.size();
}
