namespace zn { int skeletonPlaceholder() { return 0; } }
