#pragma once

#include "vxlib/core/vxString.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

class vxBase;

enum vxFileOpenMode : int32_t
{
    vxFileOpenUnspecified = 0,
    vxFileOpenRead = 1,
    vxFileOpenWrite = 2,
    vxFileOpenNodeLink = 3,
};

// The kind of node a link accepts; vxNodeTypeAny accepts every node.
enum vxNodeType : int32_t
{
    vxNodeTypeAny = 0,
    vxNodeTypeShader = 1,
    vxNodeTypeCamera = 2,
    vxNodeTypeHeightfield = 3,
    vxNodeTypeMicroHandler = 4,
    vxNodeTypeObject = 5,
    vxNodeTypePlanet = 6,
};

// "shader", "camera", ...; empty for vxNodeTypeAny and for unknown kinds.
vxString vxStringFromNodeType(vxNodeType type);
// The truth a target of that kind must declare: "is_" and the name, "is_scene_maker" for objects.
vxString vxAssertStringFromNodeType(vxNodeType type);

// The value of a file parameter: a file name, kept relative to the owner's content folder when it lies
// inside it, or a link to another node by path.
//
// A copy (a plug-in's local copy of its parameter) keeps the owner, the parameter index and the
// resolved target, so it answers what the parameter answers. Only the parameter itself registers the
// owner as an output of the target, so a copy never unregisters it; a copy is known to its target and
// to its owner, and forgets either when it dies. Assignment to a parameter keeps that parameter's own
// owner and resolves the new string there; assignment to any other value makes it a copy.
//
// A resolved link is known to its target node, and a forwarding link ("{input_node}",
// "{parent.input_node}") to the value it forwards to; whichever of them goes first cuts the
// connection, so a link never points at a node or a value that has died.
class vxFile
{
public:
    vxFile();
    explicit vxFile(long openMode);
    vxFile(vxString const& string, long openMode);
    vxFile(vxFile const& other);
    virtual ~vxFile();
    virtual vxFile& operator=(vxFile const& other);

    vxString FileStringR() const;
    vxString const* PFileStringR() const;
    vxString LinkString() const;
    void SetFileString(vxString const& string);
    void SetLinkString(vxString const& string);
    vxString FullPath() const;

    bool IsNodeLink() const;
    long OpenMode() const;
    void SetOpenMode(long openMode);

    bool IsExternal() const;
    bool IsInternal() const;
    bool IsHidden() const;
    void SetIsExternal();
    void SetIsInternal();
    void SetIsHidden();
    bool IsDirectlyEditable() const;
    void SetIsDirectlyEditable(bool editable);

    bool HasChanged() const;
    void AcceptChange();
    void SetHasChanged(bool changed);

    vxNodeType NodeType() const;
    void SetNodeType(vxNodeType type);

    void SetOwner(vxBase* owner, long paramIndex);
    vxBase* Owner() const;
    long OwnerParamIndex() const;

    vxBase* LinkedNode(bool follow) const;
    vxBase* LinkedNodeDirectOnly() const;
    vxBase* CacheLink(bool follow);

    std::string ToString() const;

private:
    friend class vxBase;
    struct Record;

    // Drops the current target (and the owner's registration with it, for a parameter) and the
    // forward link.
    void Unbind();
    // Takes node as the target; a parameter only when node accepts the owner as an output.
    void Bind(vxBase* node);
    // Remembers node as the target and lets node know, so that its death clears it.
    void Cache(vxBase* node);
    void SetForward(vxFile* target);
    // Takes over other's owner, resolution, target and forward link without registering anything.
    void TakeBindingOf(vxFile const& other);
    // Owner of a value that is not a parameter itself; listed with the owner so that it can let go.
    void SetCopiedOwner(vxBase* owner, long paramIndex);
    // Called by a node as it dies: every link still resolved to it lets go without calling it.
    static void ForgetTarget(vxBase& node);
    // Called by a node as it dies: copies of its parameters forget it as their owner.
    static void ForgetOwner(vxBase& node);

    std::unique_ptr<Record> m_record;
};

void PrintTo(vxFile const& file, std::ostream* os);

class vxFileForRead : public vxFile
{
public:
    vxFileForRead();
};

class vxFileForWrite : public vxFile
{
public:
    vxFileForWrite();
};

class vxNodeLink : public vxFile
{
public:
    vxNodeLink();
};

class vxShaderLink : public vxNodeLink
{
public:
    vxShaderLink();
};

class vxCameraLink : public vxNodeLink
{
public:
    vxCameraLink();
};

class vxHeightfieldLink : public vxNodeLink
{
public:
    vxHeightfieldLink();
};

class vxMicroHandlerLink : public vxNodeLink
{
public:
    vxMicroHandlerLink();
};

class vxObjectLink : public vxNodeLink
{
public:
    vxObjectLink();
};

class vxPlanetLink : public vxNodeLink
{
public:
    vxPlanetLink();
};
