#pragma once

#include <array>
#include <string_view>

// The program's pictures: name (also the name of its accessor in mImages), file name in the
// Resources folder, size in pixels, and the name of the mask image applied when it loads
// (empty for none). The pill-button pieces are JPEG files, every other picture is PNG.
// The picture generator of the build draws exactly these files at these sizes.
namespace mImagesTable {

struct ImageSpec {
    std::string_view name;
    std::string_view file;
    int width;
    int height;
    std::string_view mask;
};

inline constexpr std::array<ImageSpec, 48> kImages{{
    // Pill-button pieces: the two caps are 8 pixels wide each (16 together), the middle
    // piece is stretched; all are 18 pixels high, the height of a pill button.
    {"mask_left", "mask_left.jpg", 8, 18, {}},
    {"mask_mid", "mask_mid.jpg", 8, 18, {}},
    {"mask_right", "mask_right.jpg", 8, 18, {}},
    {"popnormleft", "pop-norm-left.jpg", 8, 18, {}},
    {"popnormmid", "pop-norm-mid.jpg", 8, 18, {}},
    {"popnormright", "pop-norm-right.jpg", 8, 18, {}},
    {"popnormrightnomenu", "pop-norm-right-nomenu.jpg", 8, 18, {}},
    {"popdisright", "pop-dis-right.jpg", 8, 18, {}},
    {"popclickleft", "pop-click-left.jpg", 8, 18, {}},
    {"popclickmid", "pop-click-mid.jpg", 8, 18, {}},
    {"popclickright", "pop-click-right.jpg", 8, 18, {}},
    {"popclickrightnomenu", "pop-click-right-nomenu.jpg", 8, 18, {}},
    // Sidebar icons (rows are 20 pixels high).
    {"folder", "folder.png", 16, 16, "folderMask"},
    {"folderMask", "folderMask.png", 16, 16, {}},
    {"folder2", "folder2.png", 16, 16, "folder2Mask"},
    {"folder2Mask", "folder2Mask.png", 16, 16, {}},
    {"inbox", "inbox.png", 16, 16, "inboxMask"},
    {"inboxMask", "inboxMask.png", 16, 16, {}},
    {"documents", "documents.png", 16, 16, "documentsMask"},
    {"documentsMask", "documentsMask.png", 16, 16, {}},
    // Lock indicator of the main window.
    {"unlock", "unlock.png", 32, 32, "unlockMask"},
    {"unlockMask", "unlockMask.png", 32, 32, {}},
    {"lock", "lock.png", 32, 32, "lockMask"},
    {"lockMask", "lockMask.png", 32, 32, {}},
    // Toolbar icons.
    {"support", "support.png", 32, 32, "supportMask"},
    {"supportMask", "supportMask.png", 32, 32, {}},
    {"help", "help.png", 32, 32, "helpMask"},
    {"helpMask", "helpMask.png", 32, 32, {}},
    {"prefs", "prefs.png", 32, 32, "prefsMask"},
    {"prefsMask", "prefsMask.png", 32, 32, {}},
    {"speaker", "speaker.png", 32, 32, "speakerMask"},
    {"speakerMask", "speakerMask.png", 32, 32, {}},
    {"viewicon32", "viewicon32.png", 32, 32, "viewicon32Mask"},
    {"viewicon32Mask", "viewicon32Mask.png", 32, 32, {}},
    {"tabview", "tabview.png", 32, 32, "tabviewMask"},
    {"tabviewMask", "tabviewMask.png", 32, 32, {}},
    {"gridicon", "gridicon.png", 32, 32, "gridiconMask"},
    {"gridiconMask", "gridiconMask.png", 32, 32, {}},
    {"ico_v23cipher", "ico_v23cipher.png", 32, 32, "ico_v23cipherMask"},
    {"ico_v23cipherMask", "ico_v23cipherMask.png", 32, 32, {}},
    // Plain pictures.
    {"Kestova_128", "Kestova_128.png", 128, 128, {}},
    {"Kestova_Small", "Kestova_Small.png", 64, 64, {}},
    {"leftalignicon", "leftalignicon.png", 16, 16, {}},
    {"centrealignicon", "centrealignicon.png", 16, 16, {}},
    {"rightalignicon", "rightalignicon.png", 16, 16, {}},
    {"toencrypt", "toencrypt.png", 241, 70, {}},
    {"dropfileshere", "dropfileshere.png", 235, 53, {}},
    {"searchimg", "searchimg.png", 16, 16, {}},
}};

} // namespace mImagesTable
