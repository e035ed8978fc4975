// Pictures of the library tree's image list, by index: the stock pictures the
// tree loads first. From index 5 on the list holds the icons the entries name.
#pragma once

enum TreePicture : int {
    kTreePictureFolder = 0,      // a folder or list
    kTreePictureOpenFolder = 1,  // an expanded folder
    kTreePictureEmptyFolder = 2, // a list without elements
    kTreePictureElement = 3,     // an element (a file)
    kTreePictureIconPending = 4, // a node whose own icon is not loaded yet
};
