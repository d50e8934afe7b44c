// How many pictures (pages) a TIFF file holds, by walking its chain of image directories: the program opens the
// first, and the user is told that there are more. Only the directories' counts and links are read, each checked
// against the file's size; a chain that loops, lays a directory over the header or another directory, or leaves the
// file ends the count. Any thread.
#pragma once

#include <string>

// The pages of a classic TIFF file; 0 for anything else (another format, BigTIFF, a file that cannot be read).
int TiffPageCount(const std::string& path);
