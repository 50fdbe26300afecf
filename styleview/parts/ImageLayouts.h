// The image part: a JPEG picture fitted into the part, or a bitmap drawn at its top-left corner
// unscaled; a file that is missing, of another type or that cannot be decoded leaves it empty.
#pragma once

#include <string>

#include "platform/painting/Graphics.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/layout/Layouts.h"

class TLayoutImage : public TLayout {
public:
  // A part with settings of OptionClass (image settings when none is given).
  TLayoutImage(TLayoutOptionClass OptionClass, TDataList* List);

  TImageOption* GetOption() const { return dynamic_cast<TImageOption*>(FOption); }
  // Takes the settings; their file name, when there is one, becomes the part's file.
  void AssignOption(TLayoutOption* Option) override;
  // The folder of file names without a folder; reloads when it changed.
  void SetFolder(const std::string& Folder);
  const std::string& GetFolder() const { return FFolder; }
  // The file named by the settings; reloads when it changed.
  void SetOptionFileName(const std::string& Name);
  // The file shown; an empty name shows the settings' file.
  void SetFileName(const std::string& Name);
  const std::string& GetFileName() const { return FFileName; }
  TBitmap* GetJpeg() const { return FJpeg.get(); }
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  bool GetLoading() const { return FLoading; }

  void Draw(const TRect& DirtyRect) override;

private:
  // The file's path: as it is when it names a folder, else in the part's folder.
  std::string FilePath() const;
  void Load();
  // Shows "Loading..." while the picture is read again.
  void Reload();

  TOwned<TBitmap> FBitmap;
  TOwned<TBitmap> FJpeg;
  std::string FFolder;
  std::string FOptionFileName;
  std::string FFileName;
  bool FLoading = false;
};
