// Makes the videos that the tests share, once before they run:
//   zorbex_make_test_videos FOLDER
#include <exception>
#include <filesystem>
#include <iostream>

#include "media/tests/fixture_videos.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zorbex_make_test_videos FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        zorbex::media::testing::MakeStandardVideos(folder);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
