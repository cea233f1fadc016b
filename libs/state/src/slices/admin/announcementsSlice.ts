import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

export interface Announcement {
  id: string;
  [field: string]: unknown;
}

export interface AnnouncementStateT {
  announcements: Announcement[];
}

export const initialAnnouncementState: AnnouncementStateT = { announcements: [] };

const announcementsSlice = createSlice({
  name: 'announcement',
  initialState: initialAnnouncementState,
  reducers: {
    createAnnouncement(state, action: PayloadAction<Announcement>) {
      state.announcements.push(action.payload);
    },
    updateAnnouncement(state, action: PayloadAction<Announcement>) {
      state.announcements = state.announcements.map((held) => (held.id === action.payload.id ? action.payload : held));
    },
    deleteAnnouncement(state, action: PayloadAction<string>) {
      state.announcements = state.announcements.filter((held) => held.id !== action.payload);
    },
  },
});

export const announcementsReducer = announcementsSlice.reducer;
export const announcementsActions = { ...announcementsSlice.actions, asyncActions: {} };
