#pragma once
// The file form of a layer's armature. An armature with no skin and no bone
// inside a shape, or with one skin that every bone lies in, is written in
// the single-skin form (`skin`, bones without `shape`); any other in the
// skin-list form (`skins`, each bone with its own `shape`), which needs
// file version 4.

namespace kestrova {

class DocJsonWriter;
struct ArmatureIn;

void write_armature(DocJsonWriter& w, const ArmatureIn& armature);

// Whether the armature can be written in the single-skin form.
bool armature_fits_single_skin(const ArmatureIn& armature);

}  // namespace kestrova
