/*
 * Turns JSON text into a finished RigModel or a single error. LoadRigFile fetches the text and
 * logs failures, ReadRigJson parses it, and Read passes the document through a RigReader in a
 * fixed order: controller, rig, clips. That order matters because clips look up states in the
 * controller and bones in the rig. The reader collects its results in rig_ and clips_ and gives
 * them up once both are read. The first problem ends the reading, as a ReadError that ReadRigJson
 * turns into text.
 */
#include "engine/anim/rig_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/controller_json.h"
#include "engine/anim/hash.h"
#include "engine/anim/json_fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/json_reader.h"

namespace engine::anim {

namespace {

using namespace json_fields;

// Passed both when a file is read and when text is parsed, so text handed straight to ReadRigJson
// meets the same limit.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr float kMaxLength = 1000.f;    // metres: a bigger number in a rig is a typing slip
constexpr std::size_t kMaxBones = 256;  // posed every frame for every copy: keep rigs small

// The size is checked before any element is indexed, and a bad number is reported under its own
// element rather than the whole list.
glm::vec3 Vec3(const json& value, const std::string& field) {
  if (!value.is_array() || value.size() != 3) Fail(field, "is not a list of three numbers");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) v[i] = Float(value[std::size_t(i)], Item(field, std::size_t(i)));
  return v;
}

// The limit applies to the number as written, since callers multiply by scale_ only afterwards.
glm::vec3 Length3(const json& value, const std::string& field) {
  const glm::vec3 v = Vec3(value, field);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(v[i]) > kMaxLength) Fail(Item(field, std::size_t(i)), "is beyond 1000 metres");
  return v;
}

glm::quat Angles(const json& value, const std::string& field) {
  return EulerToQuat(Vec3(value, field));
}

// Spellings come from BoneShapeName, so they are kept in one place, but a new BoneShape must also
// join this list or it can't be read from a file. Fail doesn't return, which is why nothing
// follows it.
BoneShape ShapeKind(const json& value, const std::string& field) {
  const std::string name = Text(value, field);
  for (BoneShape s : {BoneShape::None, BoneShape::Box, BoneShape::Sphere, BoneShape::Capsule,
                      BoneShape::Cylinder, BoneShape::Cone})
    if (BoneShapeName(s) == name) return s;
  Fail(field, fmt::format("\"{}\" is not a shape (box, sphere, capsule, cylinder, cone or none)", name));
}

// Reads one rig; names are resolved to indices as they are read, so later sections may only name
// what earlier sections declared (materials before bones, bones before attachments and clips).
class RigReader {
 public:
  // Only a reference is kept, so the controller must outlive the reader.
  explicit RigReader(const AnimatorController& controller) : controller_(controller) {}

  void ReadRig(const json& value) {
    const std::string field = "rig";
    const json& o = Fields(value, field, {"scale", "materials", "bones", "attachments", "looks"});
    // Read before everything else because ReadShape, ReadBones and ReadTrack multiply by scale_ as
    // they go. With a scale of 0.5, a position of [0, 0.3, 0] is stored as [0, 0.15, 0].
    if (const json* s = Optional(o, "scale")) {
      scale_ = Float(*s, Join(field, "scale"));
      // Written as a negated comparison so that a NaN is refused too.
      if (!(scale_ > 0.f) || scale_ > 100.f) Fail(Join(field, "scale"), "is not above 0 and at most 100");
    }
    rig_.materials =
        List<RigMaterial>(&Required(o, field, "materials"), Join(field, "materials"),
                          [this](const json& v, const std::string& f) { return ReadMaterial(v, f); });
    ReadBones(Required(o, field, "bones"), Join(field, "bones"));
    rig_.attachments =
        List<RigAttachment>(Optional(o, "attachments"), Join(field, "attachments"),
                            [this](const json& v, const std::string& f) { return ReadAttachment(v, f); });
    rig_.looks = List<RigLook>(Optional(o, "looks"), Join(field, "looks"),
                               [this](const json& v, const std::string& f) { return ReadLook(v, f); });
  }

  void ReadClips(const json& value) {
    const std::string field = "clips";
    if (!value.is_array()) Fail(field, "is not a list");
    // Each clip joins the list as soon as it is read, so a second clip of a state is caught.
    for (std::size_t i = 0; i < value.size(); ++i) clips_.clips.push_back(ReadClip(value[i], Item(field, i)));
    // ReadClip refuses unknown states and second clips; this pass refuses states left over, which
    // together gives exactly one clip per state.
    for (const State& state : controller_.states())
      if (!clips_.Find(state.hash))
        Fail(field, fmt::format("state \"{}\" of the controller has no clip", state.name));
  }

  // Moves the rig out, so call it only after ReadClips, which still looks up bones in rig_.
  Rig TakeRig() { return std::move(rig_); }
  RigClips TakeClips() { return std::move(clips_); }

 private:
  RigMaterial ReadMaterial(const json& value, const std::string& field) {
    const json& o = Fields(value, field, {"name", "colour", "glow"});
    RigMaterial m;
    m.name = Text(Required(o, field, "name"), Join(field, "name"));
    if (m.name.empty() || rig_.FindMaterial(m.name) >= 0)
      Fail(Join(field, "name"), fmt::format("\"{}\" is empty or named twice", m.name));
    m.colour = Vec3(Required(o, field, "colour"), Join(field, "colour"));
    for (int i = 0; i < 3; ++i)
      if (m.colour[i] < 0.f || m.colour[i] > 1.f)
        Fail(Item(Join(field, "colour"), std::size_t(i)), "is not in 0 … 1");
    if (const json* g = Optional(o, "glow")) {
      m.glow = Float(*g, Join(field, "glow"));
      if (m.glow < 0.f || m.glow > 1.f) Fail(Join(field, "glow"), "is not in 0 … 1");
    }
    return m;
  }

  int MaterialIndex(const json& value, const std::string& field) {
    const std::string name = Text(value, field);
    const int index = rig_.FindMaterial(name);
    if (index < 0) Fail(field, fmt::format("\"{}\" is not one of the rig's materials", name));
    return index;
  }

  RigShape ReadShape(const json& value, const std::string& field) {
    const json& o = Fields(value, field, {"type", "size", "offset", "rotation", "material"});
    RigShape s;
    s.shape = ShapeKind(Required(o, field, "type"), Join(field, "type"));
    // A shape of type "none" needs no size or material; the other values keep their defaults, and
    // material 0 then means nothing.
    if (s.shape == BoneShape::None) return s;
    s.size = Length3(Required(o, field, "size"), Join(field, "size")) * scale_;
    for (int i = 0; i < 3; ++i)
      if (!(s.size[i] > 0.f)) Fail(Item(Join(field, "size"), std::size_t(i)), "is not above 0");
    if (const json* off = Optional(o, "offset")) s.offset = Length3(*off, Join(field, "offset")) * scale_;
    if (const json* r = Optional(o, "rotation")) s.rotation = Angles(*r, Join(field, "rotation"));
    s.material = MaterialIndex(Required(o, field, "material"), Join(field, "material"));
    return s;
  }

  // Bones may come in any order; parents are resolved by name once all are read, cycles refused,
  // and the list reordered parents first (stable otherwise).
  void ReadBones(const json& value, const std::string& field) {
    // A bone as the file gives it: the parent stays a name until all bones are known, and `place`
    // keeps the field path for errors found in the later passes.
    struct Read {
      Bone bone;
      std::string parent;
      std::string place;
    };
    if (!value.is_array() || value.empty()) Fail(field, "is not a list of at least one bone");
    if (value.size() > kMaxBones)
      Fail(field, fmt::format("has {} bones, more than the {} a rig may have", value.size(), kMaxBones));
    std::vector<Read> read;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string f = Item(field, i);
      const json& o = Fields(value[i], f, {"name", "parent", "position", "rotation", "shape", "group"});
      Read r;
      r.place = f;
      r.bone.name = Text(Required(o, f, "name"), Join(f, "name"));
      // Compared with `read` because rig_.bones stays empty until the last step. Names must be
      // unique, since parents, attachments and tracks find bones by name.
      const bool taken =
          std::any_of(read.begin(), read.end(), [&](const Read& x) { return x.bone.name == r.bone.name; });
      if (r.bone.name.empty() || taken)
        Fail(Join(f, "name"), fmt::format("\"{}\" is empty or named twice", r.bone.name));
      if (const json* p = Optional(o, "parent")) r.parent = Text(*p, Join(f, "parent"));
      r.bone.position = Length3(Required(o, f, "position"), Join(f, "position")) * scale_;
      if (const json* rot = Optional(o, "rotation")) r.bone.rotation = Angles(*rot, Join(f, "rotation"));
      if (const json* s = Optional(o, "shape")) r.bone.look = ReadShape(*s, Join(f, "shape"));
      // Groups come into being here, through the bones that name them, so a look can only restyle
      // a group that has a bone.
      if (const json* g = Optional(o, "group")) r.bone.group = GroupIndex(Text(*g, Join(f, "group")));
      read.push_back(std::move(r));
    }
    // Gives positions in file order, as parentOf does; only newIndex holds positions in the
    // finished rig.
    const auto indexOf = [&](std::string_view name) {
      for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i].bone.name == name) return int(i);
      return -1;
    };
    std::vector<int> parentOf(read.size(), -1);
    for (std::size_t i = 0; i < read.size(); ++i) {
      // A missing parent and an empty one both make the bone a root.
      if (read[i].parent.empty()) continue;
      parentOf[i] = indexOf(read[i].parent);
      if (parentOf[i] < 0)
        Fail(Join(read[i].place, "parent"), fmt::format("\"{}\" is not a bone of this rig", read[i].parent));
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
      // Walking up from any bone must reach a root within as many steps as there are bones.
      int at = int(i);
      for (std::size_t steps = 0; at >= 0; ++steps) {
        // A chain of three bones leaves the root after steps 0, 1 and 2, so a sound rig never gets
        // here. Two bones that name each other are still walking at step 3, which is more than 2,
        // and are refused. Without this check the placing loop below would never end, as bones in
        // a cycle wait for each other.
        if (steps > read.size())
          Fail(Join(read[i].place, "parent"),
               fmt::format("bone \"{}\" is its own ancestor (the parents form a cycle)", read[i].bone.name));
        at = parentOf[std::size_t(at)];
      }
    }
    // Parents first: repeatedly take every bone whose parent is already placed, in file order.
    std::vector<int> newIndex(read.size(), -1);
    // Each pass places at least one bone, since cycles are already refused. For the file order
    // Hand, Arm, Hips, with Hand on Arm and Arm on Hips, the first pass places Hips as 0, the
    // second Arm as 1 and the third Hand as 2.
    while (rig_.bones.size() < read.size()) {
      for (std::size_t i = 0; i < read.size(); ++i) {
        if (newIndex[i] >= 0) continue;
        const int p = parentOf[i];
        if (p >= 0 && newIndex[std::size_t(p)] < 0) continue;
        newIndex[i] = int(rig_.bones.size());
        Bone bone = read[i].bone;
        // The parent was placed earlier, so its new index is smaller than this bone's, which is
        // the order ComposeRig relies on.
        bone.parent = p >= 0 ? newIndex[std::size_t(p)] : -1;
        rig_.bones.push_back(std::move(bone));
      }
    }
  }

  // Adds the group on first use: bones in groups "leg", "arm", "leg" get 0, 1, 0. ReadLook
  // searches the list itself instead, so that a misspelt group is an error and not a new entry.
  int GroupIndex(const std::string& name) {
    const auto it = std::find(rig_.groups.begin(), rig_.groups.end(), name);
    if (it != rig_.groups.end()) return int(it - rig_.groups.begin());
    rig_.groups.push_back(name);
    return int(rig_.groups.size()) - 1;
  }

  // Searches the reordered list, so it gives final indices and works only once ReadBones is done.
  int BoneIndex(const json& value, const std::string& field) {
    const std::string name = Text(value, field);
    const int index = rig_.FindBone(name);
    if (index < 0) Fail(field, fmt::format("\"{}\" is not a bone of this rig", name));
    return index;
  }

  RigAttachment ReadAttachment(const json& value, const std::string& field) {
    const json& o = Fields(value, field, {"name", "bone", "shape"});
    RigAttachment a;
    a.name = Text(Required(o, field, "name"), Join(field, "name"));
    if (a.name.empty()) Fail(Join(field, "name"), "is empty");
    a.bone = BoneIndex(Required(o, field, "bone"), Join(field, "bone"));
    a.look = ReadShape(Required(o, field, "shape"), Join(field, "shape"));
    return a;
  }

  RigLook ReadLook(const json& value, const std::string& field) {
    const json& o = Fields(value, field, {"name", "materials", "groups"});
    RigLook look;
    look.name = Text(Required(o, field, "name"), Join(field, "name"));
    if (look.name.empty() || rig_.FindLook(look.name))
      Fail(Join(field, "name"), fmt::format("\"{}\" is empty or named twice", look.name));
    look.materials = List<RigLook::MaterialSwap>(
        Optional(o, "materials"), Join(field, "materials"), [this](const json& v, const std::string& f) {
          const json& s = Fields(v, f, {"from", "to"});
          return RigLook::MaterialSwap{MaterialIndex(Required(s, f, "from"), Join(f, "from")),
                                       MaterialIndex(Required(s, f, "to"), Join(f, "to"))};
        });
    look.groups = List<RigLook::GroupStyle>(
        Optional(o, "groups"), Join(field, "groups"), [this](const json& v, const std::string& f) {
          const json& s = Fields(v, f, {"group", "shape", "thickness"});
          RigLook::GroupStyle style;
          const std::string group = Text(Required(s, f, "group"), Join(f, "group"));
          const auto it = std::find(rig_.groups.begin(), rig_.groups.end(), group);
          if (it == rig_.groups.end())
            Fail(Join(f, "group"), fmt::format("no bone is in group \"{}\"", group));
          style.group = int(it - rig_.groups.begin());
          // Leaving out the shape and writing "none" come to the same: each bone keeps its own
          // shape.
          if (const json* shape = Optional(s, "shape")) style.shape = ShapeKind(*shape, Join(f, "shape"));
          if (const json* t = Optional(s, "thickness")) {
            style.thickness = Float(*t, Join(f, "thickness"));
            if (!(style.thickness > 0.f) || style.thickness > 10.f)
              Fail(Join(f, "thickness"), "is not above 0 and at most 10");
          }
          return style;
        });
    return look;
  }

  RigClip ReadClip(const json& value, const std::string& field) {
    const json& o = Fields(value, field, {"state", "tracks"});
    RigClip clip;
    clip.state = Text(Required(o, field, "state"), Join(field, "state"));
    clip.stateHash = StringToHash(clip.state);
    const int state = controller_.FindState(clip.stateHash);
    if (state < 0)
      Fail(Join(field, "state"), fmt::format("\"{}\" is not a state of the controller", clip.state));
    if (clips_.Find(clip.stateHash))
      Fail(Join(field, "state"), fmt::format("\"{}\" has a clip already", clip.state));
    const State& s = controller_.states()[std::size_t(state)];
    // Set before the tracks are read, because ReadTrack checks key times against clip.length.
    clip.length = s.length;
    clip.loop = s.loop;
    clip.trackOfBone.assign(rig_.bones.size(), -1);
    // The set is shared by all clips, so without clearing it a bone moved in one clip would be
    // refused in the next.
    seenInClip_.clear();
    clip.tracks = List<RigTrack>(&Required(o, field, "tracks"), Join(field, "tracks"),
                                 [&](const json& v, const std::string& f) { return ReadTrack(v, f, clip); });
    // Bones without a track keep -1. In a rig of four bones, tracks for bones 2 and 0, in that
    // order, give 1, -1, 0, -1.
    for (std::size_t i = 0; i < clip.tracks.size(); ++i)
      clip.trackOfBone[std::size_t(clip.tracks[i].bone)] = int(i);
    return clip;
  }

  RigTrack ReadTrack(const json& value, const std::string& field, const RigClip& clip) {
    // The clip's own tracks are not in `clip` yet; seenInClip_ holds the bones they moved.
    const json& o = Fields(value, field, {"bone", "keys"});
    RigTrack track;
    track.bone = BoneIndex(Required(o, field, "bone"), Join(field, "bone"));
    // A second track for the bone would replace the first in trackOfBone.
    if (!seenInClip_.insert(track.bone).second)
      Fail(Join(field, "bone"), fmt::format("bone \"{}\" has a track in this clip already",
                                            rig_.bones[std::size_t(track.bone)].name));
    const json& keys = Required(o, field, "keys");
    const std::string kf = Join(field, "keys");
    if (!keys.is_array() || keys.empty()) Fail(kf, "is not a list of at least one key");
    // Looks ahead over all keys, since RigTrack wants translations either empty or one per time.
    bool moves = false;
    for (std::size_t i = 0; i < keys.size(); ++i)
      moves = moves || (keys[i].is_object() && keys[i].contains("move"));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string f = Item(kf, i);
      const json& k = Fields(keys[i], f, {"time", "rotate", "move"});
      const float time = Float(Required(k, f, "time"), Join(f, "time"));
      if (time < 0.f || time > clip.length)
        Fail(Join(f, "time"), fmt::format("{} is outside the clip's 0 … {} seconds", time, clip.length));
      // Equal times are refused as well: 0.5 after 0.5 fails.
      if (!track.times.empty() && !(time > track.times.back()))
        Fail(Join(f, "time"), fmt::format("{} does not come after the key before it", time));
      track.times.push_back(time);
      const json* r = Optional(k, "rotate");
      // A key without "rotate" means the rest rotation at that time, not the rotation of the key
      // before.
      track.rotations.push_back(r ? Angles(*r, Join(f, "rotate")) : glm::quat(1.f, 0.f, 0.f, 0.f));
      const json* m = Optional(k, "move");
      // Once one key moves, the others get zero: with "move" only on the middle of three keys, the
      // bone leaves its rest position and returns to it.
      if (moves) track.translations.push_back(m ? Length3(*m, Join(f, "move")) * scale_ : glm::vec3(0.f));
    }
    return track;
  }

  const AnimatorController& controller_;
  float scale_ = 1.f;
  Rig rig_;
  RigClips clips_;
  // Bones that already have a track in the clip being read.
  std::set<int> seenInClip_;
};

RigResult Read(const json& doc) {
  const json& o = Fields(doc, "", {"controller", "rig", "clips"});
  ControllerResult controller = ReadControllerValue(Required(o, "", "controller"), "controller");
  // Controller errors come back as a result, not as a ReadError, so they are passed on here.
  if (!controller) return {nullptr, controller.error};
  RigReader reader(*controller.controller);
  reader.ReadRig(Required(o, "", "rig"));
  reader.ReadClips(Required(o, "", "clips"));
  auto model = std::make_shared<RigModel>();
  // Moving the pointer leaves the controller itself in place, so the reader's reference still
  // holds.
  model->controller = std::move(controller.controller);
  model->rig = reader.TakeRig();
  model->clips = reader.TakeClips();
  return {std::move(model), {}};
}

// "line 12, column 20: rig.bones[3].parent: ..." when the field can be found in the text.
std::string Placed(std::string_view text, const std::string& error) {
  // Splits at the first ": " only, so colons inside the problem text do no harm. From
  // "rig.bones[3].parent: ..." the part looked up is "rig.bones[3].parent".
  const std::size_t colon = error.find(": ");
  if (colon == std::string::npos) return error;
  const std::optional<TextPlace> place = FieldPlace(text, std::string_view(error).substr(0, colon));
  if (!place) return error;
  return fmt::format("line {}, column {}: {}", place->line, place->column, error);
}

}  // namespace

RigResult ReadRigJson(std::string_view text) {
  data::JsonParse parsed = data::ParseJson(text, {.maxBytes = kMaxFileBytes});
  if (!parsed) return {nullptr, std::move(parsed.error)};
  RigResult result;
  try {
    result = Read(*parsed.document);
  } catch (const ReadError& e) {
    result = {nullptr, fmt::format("{}: {}", e.field, e.problem)};
  }
  // Covers controller errors as well as caught ones; parse errors have already returned above,
  // unchanged.
  if (!result) result.error = Placed(text, result.error);
  return result;
}

RigResult LoadRigFile(const std::filesystem::path& file) {
  data::JsonFile read = data::ReadJsonFile(file, {.maxBytes = kMaxFileBytes});
  RigResult result;
  if (!read)
    result.error = read.error;
  else
    result = ReadRigJson(read.text);
  // Failures to read the file and to understand its text both end up here.
  if (!result) Log::Errorf("rig {}: {}; not loaded", LogValue(file), LogValue(result.error, 1000));
  return result;
}

}  // namespace engine::anim
